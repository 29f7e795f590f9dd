#pragma once
// Device-independent bitmaps as metafiles hold them: an info header, a colour table and the pixels.
#include <QImage>
#include <QList>
#include <QRgb>

namespace picture {

struct DibSource {
  const char* info = nullptr;  // BITMAPCOREHEADER or BITMAPINFOHEADER (and its successors), colour table
  qsizetype infoSize = 0;
  const char* bits = nullptr;  // null: the pixels follow the colour table in info (a packed bitmap)
  qsizetype bitsSize = 0;
  bool paletteIndices = false;  // DIB_PAL_COLORS: the colour table holds indices into palette
  QList<QRgb> palette;
  bool keepAlpha = false;       // 32-bit pixels carry premultiplied alpha (ALPHABLEND with AC_SRC_ALPHA)
};

// The bitmap as RGB32 (ARGB32_Premultiplied with keepAlpha): 1, 4, 8, 16, 24 and 32 bits a pixel, BI_RGB,
// BI_BITFIELDS, BI_RLE4 and BI_RLE8, top-down and bottom-up. A null image when the bitmap is of another
// kind, and then *damaged tells whether it also claims more than its bytes hold or than the size limit.
QImage DecodeDib(const DibSource& source, bool* damaged);

// A Bitmap16 object of the old WMF blits: 1 bit a pixel (0 foreground, 1 background), 24 or 32 bits.
QImage DecodeBitmap16(const char* data, qsizetype size, QRgb foreground, QRgb background);

}  // namespace picture
