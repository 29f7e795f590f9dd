#pragma once
// Writes small WMF and EMF files record by record, for the player's tests, benchmark and fuzz seeds.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <initializer_list>
#include <optional>

// Little-endian fields.
QByteArray Words(std::initializer_list<qint32> values);   // 16 bits each
QByteArray Dwords(std::initializer_list<qint64> values);  // 32 bits each

// A Windows Metafile: records of 16-bit words after the placeable header, when given, and the header.
class WmfWriter {
public:
  // box and unitsPerInch make the placeable header (its checksum right unless wrongChecksum).
  explicit WmfWriter(std::optional<QRect> box = {}, int unitsPerInch = 96, int objects = 16, bool wrongChecksum = false);
  // A record whose parameters are the given 16-bit words.
  WmfWriter& Add(quint16 function, std::initializer_list<qint32> words);
  // A record with the given parameter bytes, padded to whole words; sizeWords overrides its length field.
  WmfWriter& AddRaw(quint16 function, const QByteArray& params, std::optional<quint32> sizeWords = {});
  QByteArray Bytes(bool withEof = true) const;

private:
  std::optional<QRect> box_;
  int unitsPerInch_, objects_;
  bool wrongChecksum_;
  QByteArray records_;
};

// An Enhanced Metafile whose reference device has 96 pixels an inch unless set, so that one device pixel is
// one picture pixel when the frame starts at the origin.
class EmfWriter {
public:
  explicit EmfWriter(QSize pixels, int handles = 16);
  EmfWriter& Add(quint32 type, std::initializer_list<qint64> dwords);
  EmfWriter& AddRaw(quint32 type, const QByteArray& params, std::optional<quint32> size = {});
  // Overrides header fields: the frame in hundredths of a millimetre, the signature.
  EmfWriter& SetFrame(QRect frame) { frame_ = frame; return *this; }
  EmfWriter& SetSignature(quint32 signature) { signature_ = signature; return *this; }
  // The reference device's size in pixels and millimetres, and in micrometres for the longer header.
  EmfWriter& SetDevice(QSize pixels, QSize millimetres, std::optional<QSize> micrometres = {}) {
    devicePixels_ = pixels, deviceMillimetres_ = millimetres, deviceMicrometres_ = micrometres;
    return *this;
  }
  QByteArray Bytes() const;

private:
  QRect frame_;
  int handles_;
  quint32 signature_ = 0x464D4520;
  QSize devicePixels_{960, 960}, deviceMillimetres_{254, 254};
  std::optional<QSize> deviceMicrometres_;
  QByteArray records_;
  int count_ = 0;
};

// A packed device-independent bitmap (BITMAPINFOHEADER, colour table, pixels) of the image at 1, 4, 8,
// 16, 24 or 32 bits a pixel; runLength compresses 8- and 4-bit bitmaps (BI_RLE8, BI_RLE4). Indexed
// depths take their colour table from the image's colours in the order the stored rows meet them.
QByteArray PackedDib(const QImage& image, int bitCount, bool topDown = false, bool runLength = false);
// The length of PackedDib's header and colour table: where its pixels start.
qsizetype DibHeaderSize(const QByteArray& packed);
