/*
 * Turns device-independent bitmaps and Bitmap16 objects into QImages. DecodeDib reads a 12-byte
 * core header or an info header of 40 bytes or more. It builds a colour table from BGR entries or
 * from 16-bit indices into the caller's palette, and finds the pixels either in their own block or
 * packed after the table. It then either expands run-length data through DecodeRle into palette
 * indices or reads each row directly, widening bit-field channels with Channel. *damaged starts
 * true, so an early return counts as damage; it is lowered around the checks that reject other
 * kinds and after a complete decode.
 */
#include "picture/dib.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <vector>

#include "picture/limits.h"

namespace picture {
namespace {

// Values of the info header's compression field: BI_RGB, BI_RLE8, BI_RLE4 and BI_BITFIELDS.
constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

// One colour channel of a bit-field pixel, widened to 8 bits.
struct Channel {
  quint32 mask = 0;
  int shift = 0;
  quint32 max = 0;
  // Shift and max bring the masked bits down to start at bit 0; for the 5-5-5 red mask 0x7c00,
  // shift is 10 and max 31.
  explicit Channel(quint32 m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  // Scales the channel to 0–255: a raw 16 under max 31 gives 16*255/31 = 131, and 31 gives 255. A
  // zero mask gives 0 for every pixel rather than dividing by zero.
  int Of(quint32 pixel) const { return max == 0 ? 0 : int(((pixel & mask) >> shift) * 255 / max); }
};

// Decodes run-length pixels into palette indices, bottom row first; what the runs skip stays index 0.
bool DecodeRle(const uchar* data, qsizetype size, int width, int height, bool four, std::vector<uchar>& indices) {
  qsizetype pos = 0;
  qint64 x = 0, y = 0;
  // put drops pixels outside the picture but still advances x, so runs and deltas that overshoot
  // lose only what falls outside; y counts from the bottom row.
  auto put = [&](uchar index) {
    if (x < width && y < height) indices[size_t(y * width + x)] = index;
    ++x;
  };
  // Each step needs two bytes; data that ends without an end-of-bitmap marker still returns true
  // with what was decoded.
  while (pos + 1 < size && y < height) {
    const int count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // An encoded run repeats one byte, and with four bits a pixel it alternates that byte's high
      // and low nibble; the run stops at the row's end.
      for (int i = 0; i < count && x < width; ++i) put(four ? uchar(i % 2 ? value & 15 : value >> 4) : uchar(value));
      continue;
    }
    if (value == 0) {
      // Escape 0 ends the line, 1 the bitmap, and 2 moves by the next two unsigned bytes; larger
      // values start an absolute run.
      x = 0, ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (pos + 1 >= size) return false;
      x += data[pos], y += data[pos + 1];
      pos += 2;
    } else {
      // An absolute run of 3 pixels takes 2 bytes in RLE4 and 3 in RLE8, and each run is padded to
      // an even length, so pos moves by 2 and by 4.
      const qsizetype bytes = four ? (value + 1) / 2 : value;
      if (pos + bytes > size) return false;
      for (int i = 0; i < value; ++i) {
        const uchar b = data[pos + (four ? i / 2 : i)];
        put(four ? uchar(i % 2 ? b & 15 : b >> 4) : b);
      }
      pos += (bytes + 1) / 2 * 2;
    }
  }
  return true;
}

}  // namespace

QImage DecodeDib(const DibSource& source, bool* damaged) {
  *damaged = true;
  const uchar* info = reinterpret_cast<const uchar*>(source.info);
  // Every header is at least 12 bytes, the core header's size.
  if (!info || source.infoSize < 12) return {};
  const quint32 headerSize = qFromLittleEndian<quint32>(info);
  qint64 width = 0, height = 0;
  int bitCount = 0;
  quint32 compression = kRgb, coloursUsed = 0;
  qsizetype tableStart = 0, entrySize = 4;
  quint32 masks[4] = {0, 0, 0, 0};
  // BITMAPCOREHEADER: unsigned 16-bit width and height, so never top-down, and 3-byte table
  // entries.
  if (headerSize == 12) {
    width = qFromLittleEndian<quint16>(info + 4);
    height = qFromLittleEndian<quint16>(info + 6);
    bitCount = qFromLittleEndian<quint16>(info + 10);
    tableStart = 12;
    entrySize = 3;
  } else if (headerSize >= 40 && headerSize <= quint32(source.infoSize)) {
    width = qFromLittleEndian<qint32>(info + 4);
    height = qFromLittleEndian<qint32>(info + 8);
    bitCount = qFromLittleEndian<quint16>(info + 14);
    compression = qFromLittleEndian<quint32>(info + 16);
    coloursUsed = qFromLittleEndian<quint32>(info + 32);
    tableStart = headerSize;
    if (compression == kBitFields) {
      // The three masks sit inside a header of 52 bytes or more, otherwise right after it; after a
      // 40-byte header they push the colour table 12 bytes on. An alpha mask is read only from a
      // header of 56 bytes or more.
      const qsizetype maskStart = headerSize >= 52 ? 40 : headerSize;
      if (maskStart + 12 > source.infoSize) return {};
      for (int i = 0; i < 3; ++i) masks[i] = qFromLittleEndian<quint32>(info + maskStart + 4 * i);
      if (headerSize >= 56) masks[3] = qFromLittleEndian<quint32>(info + 52);
      if (headerSize == 40) tableStart += 12;
    }
  } else {
    return {};
  }
  // A negative height marks rows stored top row first.
  const bool topDown = height < 0;
  height = qAbs(height);
  if (width <= 0 || height <= 0 || !PictureSizeAllowed(width, height)) return {};
  // DIB_PAL_COLORS entries are 16-bit indices.
  if (source.paletteIndices) entrySize = 2;

  // The colour table: every colour the pixels may name, the missing ones black.
  QList<QRgb> colours;
  if (bitCount <= 8) {
    const qint64 full = qint64(1) << bitCount;
    // The table gets full entries so that any index of bitCount bits lands in it; a zero or too
    // large coloursUsed means all of them. With 4 bits and coloursUsed 3, three entries are read
    // and 13 stay black.
    const qint64 entries = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
    colours.fill(qRgb(0, 0, 0), full);
    if (tableStart + entries * entrySize > source.infoSize) return {};
    for (qint64 i = 0; i < entries; ++i) {
      const uchar* e = info + tableStart + i * entrySize;
      if (source.paletteIndices) {
        const quint16 index = qFromLittleEndian<quint16>(e);
        colours[i] = index < source.palette.size() ? source.palette[index] : qRgb(0, 0, 0);
      } else {
        // Table entries are stored blue, green, red.
        colours[i] = qRgb(e[2], e[1], e[0]);
      }
    }
    tableStart += entries * entrySize;
  } else if (coloursUsed > 0 && headerSize != 12) {
    tableStart += qMin<qint64>(coloursUsed, 1 << 16) * entrySize;  // an optimisation hint, not used here
  }

  const uchar* bits = reinterpret_cast<const uchar*>(source.bits);
  qsizetype bitsSize = source.bitsSize;
  if (!bits) {
    // A packed bitmap's pixels follow the header and table inside info.
    if (tableStart > source.infoSize) return {};
    bits = info + tableStart;
    bitsSize = source.infoSize - tableStart;
  }

  const int w = int(width), h = int(height);
  const bool alpha = source.keepAlpha && bitCount == 32;

  if (compression == kRle8 || compression == kRle4) {
    // RLE8 is taken only with 8 bits a pixel, and RLE4 only with 4.
    if ((compression == kRle8) != (bitCount == 8) || (compression == kRle4) != (bitCount == 4)) return {};
    *damaged = false;
    // Runs of at most 255 pixels from two bytes: a larger picture cannot come from these bytes.
    if (qint64(w) * h > qMax<qint64>(qint64(bitsSize) * 256, 1 << 20)) return {};
    std::vector<uchar> indices(size_t(w) * size_t(h), 0);
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return {};
    if (!DecodeRle(bits, bitsSize, w, h, compression == kRle4, indices)) return {};
    *damaged = false;
    for (int y = 0; y < h; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(h - 1 - y));
      // Row 0 of the indices is the bottom row, hence h - 1 - y; the modulo keeps any index inside
      // the 16 or 256 entries.
      for (int x = 0; x < w; ++x) line[x] = colours[indices[size_t(y) * w + x] % colours.size()];
    }
    return image;
  }
  *damaged = false;  // JPEG or PNG inside, or an odd depth: not drawn, not damaged
  // BI_BITFIELDS needs 16 or 32 bits; any compression other than BI_RGB returns here with *damaged
  // false.
  if (compression == kBitFields ? (bitCount != 16 && bitCount != 32) : compression != kRgb) return {};
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return {};
  *damaged = true;

  // Rows are padded to four bytes: 3 pixels at 24 bits take 72 bits, and (72 + 31) / 32 * 4 = 12
  // bytes.
  const qint64 stride = (qint64(w) * bitCount + 31) / 32 * 4;
  // All rows must fit in the pixel bytes before any of them is read.
  if (stride * h > bitsSize) return {};
  if (compression == kRgb) {
    // Plain 16-bit pixels are 5-5-5, and plain 32-bit pixels are x-R-G-B, with the top byte as
    // alpha only when it is kept.
    if (bitCount == 16) masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f;
    if (bitCount == 32) masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff, masks[3] = alpha ? 0xff000000 : 0;
  }
  QImage image(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (image.isNull()) return {};
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), opacity(masks[3]);
  for (int y = 0; y < h; ++y) {
    // A bottom-up bitmap stores the picture's last row first.
    const uchar* row = bits + stride * (topDown ? y : h - 1 - y);
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      switch (bitCount) {
        // An index of 1, 4 or 8 bits is always below the table's size of 2 to the bitCount.
        case 1: line[x] = colours[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: line[x] = colours[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
        case 8: line[x] = colours[row[x]]; break;
        case 24: line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        default: {
          // 16- and 32-bit pixels go through the channel masks, whether the header gave them or
          // they were set above.
          const quint32 p = bitCount == 16 ? qFromLittleEndian<quint16>(row + 2 * x) : qFromLittleEndian<quint32>(row + 4 * x);
          // ALPHABLEND's pixels come premultiplied; a colour above its alpha is cut to it.
          const int a = alpha ? opacity.Of(p) : 255;
          line[x] = qRgba(std::min(red.Of(p), a), std::min(green.Of(p), a), std::min(blue.Of(p), a), a);
        }
      }
    }
  }
  *damaged = false;
  return image;
}

// A 10-byte header (width at 2, height at 4, bytes a row at 6, bits a pixel at 9) is followed by
// the rows, top row first, each stride bytes long.
QImage DecodeBitmap16(const char* data, qsizetype size, QRgb foreground, QRgb background) {
  if (size < 10) return {};
  const uchar* p = reinterpret_cast<const uchar*>(data);
  const qint64 width = qFromLittleEndian<qint16>(p + 2), height = qFromLittleEndian<qint16>(p + 4);
  const qint64 stride = qFromLittleEndian<qint16>(p + 6);
  const int bitCount = p[9];
  if (width <= 0 || height <= 0 || !PictureSizeAllowed(width, height)) return {};
  if (bitCount != 1 && bitCount != 24 && bitCount != 32) return {};
  // The stated stride must hold a row, and all rows must fit: 10 one-bit pixels need at least 2
  // bytes a row.
  if (stride < (width * bitCount + 7) / 8 || 10 + stride * height > size) return {};
  QImage image(int(width), int(height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const uchar* row = p + 10 + stride * y;
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bitCount == 1) line[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? background : foreground;
      else {
        // 24- and 32-bit pixels are blue, green, red, and a fourth byte is ignored.
        const uchar* q = row + x * (bitCount / 8);
        line[x] = qRgb(q[2], q[1], q[0]);
      }
    }
  }
  return image;
}

}  // namespace picture
