/*
 * Builds picture files from raw bytes: big- and little-endian appenders feed an EXIF TIFF block,
 * JPEG segments spliced in after the start marker, RIFF chunks for simple and extended WebP, and a
 * GIF of uncompressed LZW codes. The makers share no state, so an ExifBlock can be passed on to
 * WebpWith.
 */
#include "tests/support/photo_writer.h"

#include <QtEndian>

namespace {

void Append16(QByteArray& bytes, quint16 value) { bytes.append(char(value >> 8)).append(char(value & 0xff)); }

void Append32(QByteArray& bytes, quint32 value) {
  Append16(bytes, quint16(value >> 16));
  Append16(bytes, quint16(value & 0xffff));
}

void AppendLittle32(QByteArray& bytes, quint32 value) {
  char le[4];
  qToLittleEndian<quint32>(value, le);
  bytes.append(le, 4);
}

// The size field counts the payload alone; an odd payload gets one zero pad byte so the next chunk
// starts at an even offset.
void AppendChunk(QByteArray& riff, const char* fourcc, const QByteArray& payload) {
  riff.append(fourcc, 4);
  AppendLittle32(riff, quint32(payload.size()));
  riff.append(payload);
  if (payload.size() % 2) riff.append('\0');
}

}  // namespace

QByteArray ExifBlock(int orientation) {
  QByteArray tiff("MM\0*", 4);
  Append32(tiff, 8);   // the first directory
  Append16(tiff, 1);   // one entry
  // Tag 0x0112, type 3 (a 16-bit value), count 1; the value sits left-aligned in the entry's
  // 4-byte field, followed by two zero bytes.
  Append16(tiff, 0x0112), Append16(tiff, 3), Append32(tiff, 1);
  Append16(tiff, quint16(orientation)), Append16(tiff, 0);
  Append32(tiff, 0);   // no further directory
  return tiff;
}

QByteArray JpegWithOrientation(const QByteArray& jpeg, int orientation) {
  const QByteArray exif = QByteArray("Exif\0\0", 6) + ExifBlock(orientation);
  QByteArray segment("\xff\xe1", 2);
  Append16(segment, quint16(2 + exif.size()));
  // jpeg.left(2) is the start marker; the segment length counts its own two bytes and the payload,
  // not the marker.
  return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

QByteArray JpegWithProfile(const QByteArray& jpeg, const QByteArray& icc) {
  const QByteArray payload = QByteArray("ICC_PROFILE\0\1\1", 14) + icc;
  QByteArray segment("\xff\xe2", 2);
  Append16(segment, quint16(2 + payload.size()));
  return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

QByteArray WebpFile(const char* fourcc, const QByteArray& payload) {
  QByteArray body("WEBP", 4);
  AppendChunk(body, fourcc, payload);
  QByteArray riff("RIFF", 4);
  AppendLittle32(riff, quint32(body.size()));
  return riff + body;
}

QByteArray WebpWith(const QByteArray& simple, QSize size, const QByteArray& icc, const QByteArray& exif) {
  QByteArray header(10, '\0');
  header[0] = char((icc.isEmpty() ? 0 : 0x20) | (exif.isEmpty() ? 0 : 0x08));
  // Width and height less one are 24-bit fields at offsets 4 and 7; the height, written second,
  // overwrites the width's zero high byte.
  qToLittleEndian<quint32>(quint32(size.width() - 1), header.data() + 4);
  qToLittleEndian<quint32>(quint32(size.height() - 1), header.data() + 7);
  QByteArray body("WEBP", 4);
  AppendChunk(body, "VP8X", header.left(10));
  if (!icc.isEmpty()) AppendChunk(body, "ICCP", icc);
  // Drops Qt's 12-byte header of RIFF, size and WEBP.
  body.append(simple.mid(12));  // the image chunk as Qt wrote it
  if (!exif.isEmpty()) AppendChunk(body, "EXIF", exif);
  QByteArray riff("RIFF", 4);
  AppendLittle32(riff, quint32(body.size()));
  return riff + body;
}

QByteArray Gif(const std::vector<QImage>& frames, const QList<QRgb>& palette) {
  const int w = frames.front().width(), h = frames.front().height();
  QByteArray gif("GIF89a", 6);
  gif.append(char(w & 0xff)).append(char(w >> 8)).append(char(h & 0xff)).append(char(h >> 8));
  // Bit 7 marks a global table, and low bits 1 give 2^(1+1) = 4 entries.
  gif.append(char(0x81)).append('\0').append('\0');  // a global table of 4 colours
  for (int i = 0; i < 4; ++i) {
    gif.append(char(qRed(palette[i]))).append(char(qGreen(palette[i]))).append(char(qBlue(palette[i])));
  }
  for (const QImage& frame : frames) {
    gif.append("\x2c\0\0\0\0", 5);
    gif.append(char(w & 0xff)).append(char(w >> 8)).append(char(h & 0xff)).append(char(h >> 8)).append('\0');
    QByteArray codes;
    quint32 buffer = 0;
    int bits = 0;
    // Packs 3-bit codes lowest bit first. With code size 2, code 4 clears and code 5 ends; after a
    // clear the first pixel adds no table entry and the second adds entry 6, so entry 8 is never
    // reached and codes never widen to 4 bits. A 2x2 frame is 4,p0,p1,4,p2,p3,5: 21 bits in 3
    // bytes.
    const auto put = [&](int code) {
      buffer |= quint32(code) << bits;
      bits += 3;
      while (bits >= 8) codes.append(char(buffer & 0xff)), buffer >>= 8, bits -= 8;
    };
    for (int i = 0; i < w * h; ++i) {
      if (i % 2 == 0) put(4);
      put(int(palette.indexOf(frame.pixel(i % w, i / w))));
    }
    put(5);
    if (bits > 0) codes.append(char(buffer & 0xff));
    gif.append(char(2));  // the smallest code size
    // The codes go in sub-blocks of at most 255 bytes, each led by its length; a zero byte then
    // ends the frame.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
      const QByteArray block = codes.mid(at, 255);
      gif.append(char(block.size())).append(block);
    }
    gif.append('\0');
  }
  return gif.append(';');
}

