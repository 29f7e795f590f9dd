/*
 * Builds WMF and EMF files and packed DIBs as byte arrays. All fields are little-endian, and Words
 * and Dwords are the one way bytes are made. Both writers collect records in records_ as Add or
 * AddRaw is called. Bytes then puts the headers in front and computes the sizes and counts from
 * the records, so records may be added in any order before it is called. An AddRaw length override
 * lets a test write records whose stated size is wrong.
 */
#include "tests/support/metafile_writer.h"

#include <QList>
#include <QtEndian>

#include <cmath>

// Each value keeps only its low 16 bits, so -1 is written as FF FF.
QByteArray Words(std::initializer_list<qint32> values) {
  QByteArray bytes;
  for (qint32 v : values) {
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    bytes.append(b, 2);
  }
  return bytes;
}

// Each value keeps only its low 32 bits.
QByteArray Dwords(std::initializer_list<qint64> values) {
  QByteArray bytes;
  for (qint64 v : values) {
    char b[4];
    qToLittleEndian<quint32>(quint32(v), b);
    bytes.append(b, 4);
  }
  return bytes;
}

WmfWriter::WmfWriter(std::optional<QRect> box, int unitsPerInch, int objects, bool wrongChecksum)
    : box_(box), unitsPerInch_(unitsPerInch), objects_(objects), wrongChecksum_(wrongChecksum) {}

WmfWriter& WmfWriter::Add(quint16 function, std::initializer_list<qint32> words) {
  return AddRaw(function, Words(words));
}

WmfWriter& WmfWriter::AddRaw(quint16 function, const QByteArray& params, std::optional<quint32> sizeWords) {
  QByteArray padded = params;
  if (padded.size() % 2) padded.append('\0');
  // The size is in 16-bit words and counts the 4-byte size field and the 2-byte function, hence 3.
  // Example: 3 parameter bytes pad to 4, giving a size of 5.
  records_ += Dwords({sizeWords.value_or(quint32(3 + padded.size() / 2))}) + Words({function}) + padded;
  return *this;
}

QByteArray WmfWriter::Bytes(bool withEof) const {
  QByteArray records = records_;
  // End-of-file record: three words long, function 0, no parameters.
  if (withEof) records += Dwords({3}) + Words({0});
  QByteArray bytes;
  if (box_) {
    QByteArray placeable = Dwords({0x9AC6CDD7}) +
                           Words({0, box_->left(), box_->top(), box_->left() + box_->width(),
                                  box_->top() + box_->height(), unitsPerInch_}) +
                           Dwords({0});
    quint16 sum = 0;
    // The checksum XORs the ten words before it: the dword key, the six words and the zero dword.
    // XOR with 0x5555 always yields a different value.
    for (int i = 0; i < placeable.size(); i += 2) sum ^= qFromLittleEndian<quint16>(placeable.constData() + i);
    bytes = placeable + Words({wrongChecksum_ ? sum ^ 0x5555 : sum});
  }
  // The size is in words and counts the 9-word standard header and the records, but not the
  // placeable header.
  const quint32 total = quint32(9 + records.size() / 2);
  return bytes + Words({1, 9, 0x300}) + Dwords({total}) + Words({objects_}) + Dwords({0}) + Words({0}) + records;
}

// The frame is in hundredths of a millimetre at 96 pixels an inch. Example: 100 pixels give 100 ×
// 2540 / 96 = 2645.8, rounded to 2646.
EmfWriter::EmfWriter(QSize pixels, int handles)
    : frame_(0, 0, int(std::lround(pixels.width() * 2540.0 / 96)), int(std::lround(pixels.height() * 2540.0 / 96))),
      handles_(handles) {}

EmfWriter& EmfWriter::Add(quint32 type, std::initializer_list<qint64> dwords) { return AddRaw(type, Dwords(dwords)); }

EmfWriter& EmfWriter::AddRaw(quint32 type, const QByteArray& params, std::optional<quint32> size) {
  QByteArray padded = params;
  while (padded.size() % 4) padded.append('\0');
  // The size is in bytes and counts the 8-byte type and size pair. Example: 5 parameter bytes pad
  // to 8, giving a size of 16.
  records_ += Dwords({type, size.value_or(quint32(8 + padded.size()))}) + padded;
  // The record count in the header adds two to this: the header record and the end-of-file record.
  ++count_;
  return *this;
}

QByteArray EmfWriter::Bytes() const {
  const QByteArray eof = Dwords({14, 20, 0, 16, 20});
  // The frame's far corner at left + width, so that (right - left) x 96 / 2540 gives the size back.
  QByteArray header = Dwords({1, deviceMicrometres_ ? 108 : 88, 0, 0, 0, 0, frame_.left(), frame_.top(),
                              frame_.left() + frame_.width(), frame_.top() + frame_.height(), signature_, 0x10000, 0,
                              count_ + 2}) +
                      Words({handles_, 0}) +
                      Dwords({0, 0, 0, devicePixels_.width(), devicePixels_.height(), deviceMillimetres_.width(),
                              deviceMillimetres_.height()});
  // The pixel format and OpenGL fields, none, before the micrometres.
  if (deviceMicrometres_) header += Dwords({0, 0, 0, deviceMicrometres_->width(), deviceMicrometres_->height()});
  QByteArray bytes = header + records_ + eof;
  // The header's zero at byte 48 (its 13th dword) is replaced with the total file length, which is
  // only known once the records are joined.
  qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + 48);
  return bytes;
}

namespace {

// Runs of equal indices, one pair per run, each line ended, the bitmap ended.
QByteArray RunLength(const QList<QList<int>>& rows, bool four) {
  // Rows come bottom first, matching a bottom-up bitmap; runs stop at 254. For 4-bit data the
  // index fills both nibbles, so a run alternates nothing.
  QByteArray out;
  for (const QList<int>& row : rows) {
    int x = 0;
    while (x < row.size()) {
      int n = 1;
      while (x + n < row.size() && row[x + n] == row[x] && n < 254) ++n;
      out.append(char(n)).append(char(four ? row[x] << 4 | row[x] : row[x]));
      x += n;
    }
    out.append('\0').append('\0');
  }
  return out.append('\0').append('\1');
}

}  // namespace

QByteArray PackedDib(const QImage& source, int bitCount, bool topDown, bool runLength) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  QList<QRgb> colours;
  QList<QList<int>> indexRows;  // bottom row first
  if (bitCount <= 8) {
    for (int y = h - 1; y >= 0; --y) {
      QList<int> row;
      for (int x = 0; x < w; ++x) {
        // Colours are made opaque before the linear search, so the table holds each distinct
        // colour once; the image must have no more colours than the depth can index.
        const QRgb c = image.pixel(x, y) | 0xff000000;
        qsizetype i = colours.indexOf(c);
        if (i < 0) {
          colours.append(c);
          i = colours.size() - 1;
        }
        row.append(int(i));
      }
      indexRows.append(row);
    }
  }
  QByteArray table;
  for (QRgb c : colours) table.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
  // Rows are padded to 32 bits. Example: 5 pixels at 4 bits are 20 bits, giving (20 + 31) / 32 × 4
  // = 4 bytes.
  const int stride = (w * bitCount + 31) / 32 * 4;
  QByteArray pixels;
  if (runLength) {
    pixels = RunLength(indexRows, bitCount == 4);
  } else {
    for (int row = 0; row < h; ++row) {
      const int y = topDown ? row : h - 1 - row;
      QByteArray line(stride, '\0');
      uchar* p = reinterpret_cast<uchar*>(line.data());
      for (int x = 0; x < w; ++x) {
        const QRgb c = image.pixel(x, y);
        // indexRows holds the bottom row first, so image row y sits at h - 1 - y.
        const int index = bitCount <= 8 ? indexRows[h - 1 - y][x] : 0;
        switch (bitCount) {
          case 1: p[x / 8] |= uchar(index << (7 - x % 8)); break;
          case 4: p[x / 2] |= uchar(x % 2 ? index : index << 4); break;
          case 8: p[x] = uchar(index); break;
          // 16 bits are 5-5-5 RGB, with each channel reduced to its top 5 bits.
          case 16: qToLittleEndian<quint16>(quint16((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3), p + 2 * x); break;
          case 24: p[3 * x] = uchar(qBlue(c)), p[3 * x + 1] = uchar(qGreen(c)), p[3 * x + 2] = uchar(qRed(c)); break;
          // 32 bits store blue, green, red and a zero byte.
          default: qToLittleEndian<quint32>(c & 0xffffff, p + 4 * x);
        }
      }
      pixels += line;
    }
  }
  // RLE8 is compression 1 and RLE4 is compression 2.
  const int compression = runLength ? (bitCount == 8 ? 1 : 2) : 0;
  // A negative height marks a top-down bitmap; both resolutions are 3780 pixels a metre; colours
  // used is the table's real length.
  const QByteArray header = Dwords({40, w, topDown ? -h : h}) + Words({1, bitCount}) +
                            Dwords({compression, pixels.size(), 3780, 3780, colours.size(), 0});
  return header + table + pixels;
}

qsizetype DibHeaderSize(const QByteArray& packed) {
  // Byte 32 of the 40-byte header holds the colours used, and each table entry is 4 bytes.
  const quint32 colours = qFromLittleEndian<quint32>(packed.constData() + 32);
  return 40 + colours * 4;
}
