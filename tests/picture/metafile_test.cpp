// The metafile player: pictures written record by record here, checked by the pixels at known places.
#include <QImage>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "picture/metafile.h"
#include "picture/loader.h"
#include "tests/support/metafile_writer.h"

namespace {

using ::testing::HasSubstr;

// WMF functions.
enum : quint16 {
  kSetBkMode = 0x0102, kSetMapMode = 0x0103, kSetRop2 = 0x0104, kSetPolyFillMode = 0x0106, kSetTextColor = 0x0209,
  kSetBkColor = 0x0201, kSetTextAlign = 0x012E, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D, kSetViewportExt = 0x020E, kSaveDc = 0x001E, kRestoreDc = 0x0127,
  kSelectObject = 0x012D, kDeleteObject = 0x01F0, kCreatePen = 0x02FA, kCreateBrush = 0x02FC,
  kCreateFont = 0x02FB, kMoveTo = 0x0214, kLineTo = 0x0213, kPolygon = 0x0324, kPolyPolygon = 0x0538,
  kRectangle = 0x041B, kEllipse = 0x0418, kRoundRect = 0x061C, kPie = 0x081A, kChord = 0x0830, kArc = 0x0817,
  kSetPixel = 0x041F, kTextOut = 0x0521, kExtTextOut = 0x0A32, kIntersectClip = 0x0416, kExcludeClip = 0x0415,
  kPatBlt = 0x061D, kDibStretchBlt = 0x0B41, kStretchDib = 0x0F43, kDibCreatePatternBrush = 0x0142,
  kEscape = 0x0626,
};

// EMF types.
enum : quint32 {
  kEmfPolygon16 = 86, kEmfPolyline16 = 87, kEmfSetMapMode = 17, kEmfSetWindowExt = 9, kEmfSetViewportExt = 11,
  kEmfSetWindowOrg = 10, kEmfMoveTo = 27, kEmfLineTo = 54, kEmfSelectObject = 37, kEmfCreatePen = 38,
  kEmfCreateBrush = 39, kEmfRectangle = 43, kEmfSaveDc = 33, kEmfRestoreDc = 34, kEmfSetWorldTransform = 35,
  kEmfModifyWorldTransform = 36, kEmfBeginPath = 59, kEmfEndPath = 60, kEmfCloseFigure = 61, kEmfFillPath = 62,
  kEmfSelectClipPath = 67, kEmfIntersectClip = 30, kEmfStretchDiBits = 81, kEmfExtTextOutW = 84,
  kEmfExtCreateFont = 82, kEmfBitBlt = 76, kEmfExtCreatePen = 95, kEmfPolyBezier16 = 85, kEmfComment = 70,
  kEmfSetBkMode = 18, kEmfSetTextAlign = 22, kEmfSetBkColor = 25,
};

constexpr quint32 kStock = 0x80000000u;
constexpr quint32 kRed = 0x0000ff, kGreen = 0x00ff00, kBlue = 0xff0000, kWhite = 0xffffff, kBlack = 0;
const QRgb kNone = 0;  // transparent

QImage Wmf(const QByteArray& bytes) {
  QString cause;
  QImage image = picture::DecodeMetafile(bytes, picture::MetafileFormat::Wmf, &cause);
  EXPECT_FALSE(image.isNull()) << cause.toStdString();
  return image;
}

QImage Emf(const QByteArray& bytes) {
  QString cause;
  QImage image = picture::DecodeMetafile(bytes, picture::MetafileFormat::Emf, &cause);
  EXPECT_FALSE(image.isNull()) << cause.toStdString();
  return image;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y); }
QRgb Rgb(quint32 ref) { return qRgb(int(ref & 0xff), int((ref >> 8) & 0xff), int(ref >> 16)); }

// COLORREF as two 16-bit words.
std::pair<qint32, qint32> Split(quint32 ref) { return {qint32(ref & 0xffff), qint32(ref >> 16)}; }

// A WMF of the given pixels (window 1:1) with a solid brush and a null or coloured pen selected.
WmfWriter Canvas(int w, int h, quint32 brush, std::optional<quint32> pen = {}, int penWidth = 1) {
  WmfWriter wmf;
  wmf.Add(kSetWindowExt, {h, w});
  auto [bl, bh] = Split(brush);
  wmf.Add(kCreateBrush, {0, bl, bh, 0});
  if (pen) {
    auto [pl, ph] = Split(*pen);
    wmf.Add(kCreatePen, {0, penWidth, 0, pl, ph});
  } else {
    wmf.Add(kCreatePen, {5, 0, 0, 0, 0});  // PS_NULL
  }
  wmf.Add(kSelectObject, {0}).Add(kSelectObject, {1});
  return wmf;
}

// The own size of each kind of header, and the transparency of what nothing covers.
TEST(MetafileSize, FromEachHeader) {
  struct Case {
    const char* label;
    QByteArray bytes;
    picture::MetafileFormat format;
    QSize size;
  };
  const Case cases[] = {
      {"placeable, 1440 units an inch", WmfWriter(QRect(0, 0, 1440, 720), 1440).Bytes(), picture::MetafileFormat::Wmf,
       {96, 48}},
      {"placeable, rounded", WmfWriter(QRect(10, 10, 1000, 1000), 1000).Bytes(), picture::MetafileFormat::Wmf, {96, 96}},
      {"placeable, wrong checksum", WmfWriter(QRect(-50, -20, 100, 40), 96, 4, true).Bytes(),
       picture::MetafileFormat::Wmf, {100, 40}},
      {"first window extent", WmfWriter().Add(kSetWindowExt, {30, 40}).Add(kSetWindowExt, {300, 400}).Bytes(),
       picture::MetafileFormat::Wmf, {40, 30}},
      {"EMF frame", EmfWriter({123, 45}).Bytes(), picture::MetafileFormat::Emf, {123, 45}},
  };
  for (const Case& c : cases) {
    QString cause;
    const QImage image = picture::DecodeMetafile(c.bytes, c.format, &cause);
    EXPECT_EQ(image.size(), c.size) << c.label << ": " << cause.toStdString();
    // The size read without drawing follows the same rules.
    EXPECT_EQ(picture::MetafileSize(c.bytes, c.format, &cause), c.size) << c.label << ": " << cause.toStdString();
    if (!image.isNull()) {
      EXPECT_EQ(qAlpha(At(image, image.width() / 2, image.height() / 2)), 0) << c.label;
    }
  }
}

// Guards against ignoring the placeable box's origin and scale, or a window the records set themselves.
TEST(MetafileMapping, WindowOntoPicture) {
  // A box of 200 x 100 units at (100, 100), 192 units an inch: 100 x 50 pixels, half a pixel a unit.
  auto [bl, bh] = Split(kRed);
  WmfWriter placed(QRect(100, 100, 200, 100), 192);
  placed.Add(kCreateBrush, {0, bl, bh, 0}).Add(kSelectObject, {0}).Add(kCreatePen, {5, 0, 0, 0, 0}).Add(kSelectObject, {1});
  placed.Add(kRectangle, {200, 200, 100, 100});  // bottom, right, top, left
  QImage image = Wmf(placed.Bytes());
  EXPECT_EQ(At(image, 25, 25), Rgb(kRed));
  EXPECT_EQ(At(image, 75, 25), kNone);

  // The records' own window: 10 x 10 units across the same picture.
  placed.Add(kSetWindowOrg, {0, 0}).Add(kSetWindowExt, {10, 10}).Add(kRectangle, {10, 10, 5, 5});
  image = Wmf(placed.Bytes());
  EXPECT_EQ(At(image, 75, 40), Rgb(kRed));
  EXPECT_EQ(At(image, 75, 10), kNone);

  // A viewport of its own: the window's 10 x 10 units onto the picture's left 20 x 20 pixels.
  WmfWriter viewport = Canvas(100, 50, kBlue);
  viewport.Add(kSetMapMode, {8}).Add(kSetWindowExt, {10, 10}).Add(kSetViewportOrg, {0, 0}).Add(kSetViewportExt, {20, 20});
  viewport.Add(kRectangle, {10, 10, 5, 5});
  image = Wmf(viewport.Bytes());
  EXPECT_EQ(At(image, 15, 15), Rgb(kBlue));
  EXPECT_EQ(At(image, 30, 15), kNone);
}

// Guards against a metric mode drawn upside down or at the wrong scale.
TEST(MetafileMapping, MetricModesCountUpwardInMillimetres) {
  // 100 x 100 pixels; MM_LOMETRIC: tenths of a millimetre, y upward from the origin set at the bottom.
  EmfWriter emf({100, 100});
  emf.Add(kEmfCreateBrush, {1, 0, kGreen, 0}).Add(kEmfSelectObject, {1}).Add(kEmfSelectObject, {kStock | 8});
  emf.Add(kEmfSetMapMode, {2}).Add(11 + 1, {0, 100});  // SETVIEWPORTORGEX (0, 100)
  emf.Add(kEmfRectangle, {0, 0, 100, 100});  // 10 mm square from the bottom-left: 37.8 pixels
  const QImage image = Emf(emf.Bytes());
  EXPECT_EQ(At(image, 5, 95), Rgb(kGreen));
  EXPECT_EQ(At(image, 35, 65), Rgb(kGreen));
  EXPECT_EQ(At(image, 5, 55), kNone);
  EXPECT_EQ(At(image, 45, 95), kNone);
}

// Each shape: its inside in the brush, its outline in the pen, nothing beyond it.
TEST(MetafileShapes, PenAndBrush) {
  struct Case {
    const char* label;
    quint16 function;
    std::initializer_list<qint32> words;
    QPoint inside, edge, outside;
  };
  const Case cases[] = {
      {"rectangle", kRectangle, {50, 50, 10, 10}, {30, 30}, {10, 30}, {55, 30}},
      {"ellipse", kEllipse, {50, 50, 10, 10}, {30, 30}, {30, 10}, {12, 12}},
      {"round rectangle", kRoundRect, {20, 20, 50, 50, 10, 10}, {30, 30}, {30, 10}, {10, 10}},
      {"pie, the right half", kPie, {10, 30, 50, 30, 50, 50, 10, 10}, {40, 30}, {30, 30}, {20, 30}},
      {"chord, the top half", kChord, {30, 10, 30, 50, 50, 50, 10, 10}, {30, 20}, {30, 30}, {30, 40}},
      {"polygon", kPolygon, {3, 10, 10, 50, 10, 10, 50}, {20, 20}, {10, 30}, {40, 40}},
  };
  for (const Case& c : cases) {
    WmfWriter wmf = Canvas(60, 60, kBlue, kRed, 3);
    wmf.Add(c.function, c.words);
    const QImage image = Wmf(wmf.Bytes());
    EXPECT_EQ(At(image, c.inside.x(), c.inside.y()), Rgb(kBlue)) << c.label;
    EXPECT_EQ(At(image, c.edge.x(), c.edge.y()), Rgb(kRed)) << c.label;
    EXPECT_EQ(At(image, c.outside.x(), c.outside.y()), kNone) << c.label;
  }
}

// Guards against lines that start nowhere, arcs the wrong way round and pixels set off their place.
TEST(MetafileShapes, LinesArcsAndPixels) {
  WmfWriter wmf = Canvas(60, 60, kBlue, kGreen, 1);
  wmf.Add(kMoveTo, {5, 0}).Add(kLineTo, {5, 59});  // y, x
  // An arc counter-clockwise from the right to the top: the top-right quarter only.
  wmf.Add(kArc, {10, 30, 30, 50, 50, 50, 10, 10});
  auto [l, h] = Split(kRed);
  wmf.Add(kSetPixel, {l, h, 55, 55});
  const QImage image = Wmf(wmf.Bytes());
  EXPECT_EQ(At(image, 30, 5), Rgb(kGreen));
  EXPECT_EQ(At(image, 30, 6), kNone);
  EXPECT_EQ(At(image, 10, 30), kNone);         // no left side
  EXPECT_GT(qAlpha(At(image, 44, 16)), 128);   // on the top-right quarter, its smooth edge mostly covering the pixel
  EXPECT_EQ(At(image, 16, 44), kNone);
  EXPECT_EQ(At(image, 55, 55), Rgb(kRed));
}

// Guards against one fill rule for both modes: nested squares leave a hole only in alternate mode.
TEST(MetafileShapes, PolygonFillModes) {
  for (int mode : {1, 2}) {
    WmfWriter wmf = Canvas(60, 60, kBlue);
    wmf.Add(kSetPolyFillMode, {mode});
    wmf.Add(kPolyPolygon, {2, 4, 4, 0, 0, 60, 0, 60, 60, 0, 60, 20, 20, 40, 20, 40, 40, 20, 40});
    const QImage image = Wmf(wmf.Bytes());
    EXPECT_EQ(At(image, 10, 10), Rgb(kBlue)) << mode;
    EXPECT_EQ(At(image, 30, 30), mode == 1 ? kNone : Rgb(kBlue)) << mode;
  }
}

// Guards against hatch lines scaled with the picture, a hollow brush that fills, and the background
// of a hatch ignoring the background mode.
TEST(MetafileShapes, HatchedAndHollowBrushes) {
  for (int bkMode : {1, 2}) {
    WmfWriter wmf;
    wmf.Add(kSetWindowExt, {40, 40}).Add(kSetBkMode, {bkMode});
    auto [l, h] = Split(kGreen);
    auto [bl, bh] = Split(kRed);
    wmf.Add(kSetBkColor, {bl, bh});
    wmf.Add(kCreateBrush, {2, l, h, 0}).Add(kSelectObject, {0}).Add(kCreatePen, {5, 0, 0, 0, 0}).Add(kSelectObject, {1});
    wmf.Add(kRectangle, {40, 40, 0, 0});
    wmf.Add(kCreateBrush, {1, l, h, 0}).Add(kSelectObject, {2}).Add(kRectangle, {40, 40, 0, 0});
    const QImage image = Wmf(wmf.Bytes());
    int green = 0, red = 0, none = 0;
    for (int y = 0; y < 16; ++y) {
      const QRgb p = At(image, 20, 8 + y);
      green += p == Rgb(kGreen), red += p == Rgb(kRed), none += p == kNone;
    }
    EXPECT_EQ(green, 2) << bkMode;  // horizontal lines 8 pixels apart
    EXPECT_EQ(bkMode == 2 ? red : none, 14) << bkMode;
  }
}

// Guards against clipping in the wrong place, exclusions that cut nothing, and clips that outlive RESTOREDC.
TEST(MetafileState, ClipSaveAndRestore) {
  WmfWriter wmf = Canvas(60, 60, kBlue);
  wmf.Add(kSaveDc, {});
  wmf.Add(kIntersectClip, {40, 40, 10, 10}).Add(kExcludeClip, {30, 30, 20, 20});
  auto [l, h] = Split(kRed);
  wmf.Add(kCreateBrush, {0, l, h, 0}).Add(kSelectObject, {2});
  wmf.Add(kRectangle, {60, 60, 0, 0});
  wmf.Add(kRestoreDc, {-1});
  wmf.Add(kRectangle, {60, 60, 45, 45});  // the blue brush again, unclipped
  const QImage image = Wmf(wmf.Bytes());
  EXPECT_EQ(At(image, 5, 5), kNone);
  EXPECT_EQ(At(image, 15, 15), Rgb(kRed));
  EXPECT_EQ(At(image, 25, 25), kNone);
  EXPECT_EQ(At(image, 50, 50), Rgb(kBlue));
}

// Guards against a freed slot not reused: WMF puts a new object in the lowest free slot.
TEST(MetafileState, NewObjectTakesLowestFreeSlot) {
  WmfWriter wmf = Canvas(20, 20, kBlue);  // brush 0, pen 1
  auto [l, h] = Split(kRed);
  wmf.Add(kCreateBrush, {0, l, h, 0});  // slot 2
  wmf.Add(kDeleteObject, {0});
  auto [gl, gh] = Split(kGreen);
  wmf.Add(kCreateBrush, {0, gl, gh, 0});  // slot 0 again
  wmf.Add(kSelectObject, {0}).Add(kRectangle, {20, 20, 0, 0});
  EXPECT_EQ(At(Wmf(wmf.Bytes()), 10, 10), Rgb(kGreen));
}

// Guards against raster operations that ignore the destination, and against transparency lost where the
// classic mask trick (XOR, AND, XOR) leaves the page as it was.
TEST(MetafileState, BinaryRasterOperations) {
  WmfWriter wmf = Canvas(40, 20, kRed);
  wmf.Add(kRectangle, {20, 40, 0, 0});
  wmf.Add(kSetRop2, {7});  // R2_XORPEN with a white brush inverts
  auto [l, h] = Split(kWhite);
  wmf.Add(kCreateBrush, {0, l, h, 0}).Add(kSelectObject, {2}).Add(kRectangle, {20, 20, 0, 0});
  wmf.Add(kSetRop2, {6}).Add(kRectangle, {20, 40, 0, 30});  // R2_NOT
  const QImage image = Wmf(wmf.Bytes());
  EXPECT_EQ(At(image, 10, 10), qRgb(0, 255, 255));
  EXPECT_EQ(At(image, 25, 10), Rgb(kRed));
  EXPECT_EQ(At(image, 35, 10), qRgb(0, 255, 255));
}

// A 2 x 2 picture: red, green / blue, white.
QImage Quad() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  image.setPixel(0, 1, qRgb(0, 0, 255));
  image.setPixel(1, 1, qRgb(255, 255, 255));
  return image;
}

// Every depth and encoding of a bitmap, top-down and bottom-up, stretched 2 x 2 onto 40 x 40.
TEST(MetafileBitmaps, DepthsAndEncodings) {
  struct Case {
    int bits;
    bool topDown, runLength;
    QImage picture;
  };
  QImage mono(2, 2, QImage::Format_RGB32);
  mono.fill(Qt::black);
  mono.setPixel(1, 0, qRgb(255, 255, 255));
  mono.setPixel(0, 1, qRgb(255, 255, 255));
  const Case cases[] = {{1, false, false, mono}, {4, false, false, Quad()}, {8, false, false, Quad()},
                        {16, false, false, Quad()}, {24, false, false, Quad()}, {32, false, false, Quad()},
                        {24, true, false, Quad()}, {8, false, true, Quad()}, {4, false, true, Quad()}};
  for (const Case& c : cases) {
    const QByteArray dib = PackedDib(c.picture, c.bits, c.topDown, c.runLength);
    WmfWriter wmf;
    wmf.Add(kSetWindowExt, {40, 40});
    // DIBSTRETCHBLT: rop, source h, w, y, x, destination h, w, y, x, bitmap.
    wmf.AddRaw(kDibStretchBlt, Dwords({0x00CC0020}) + Words({2, 2, 0, 0, 40, 40, 0, 0}) + dib);
    const QImage image = Wmf(wmf.Bytes());
    const std::string label = std::to_string(c.bits) + (c.topDown ? " top-down" : "") + (c.runLength ? " RLE" : "");
    EXPECT_EQ(At(image, 10, 10), c.picture.pixel(0, 0)) << label;
    EXPECT_EQ(At(image, 30, 10), c.picture.pixel(1, 0)) << label;
    EXPECT_EQ(At(image, 10, 30), c.picture.pixel(0, 1)) << label;
    EXPECT_EQ(At(image, 30, 30), c.picture.pixel(1, 1)) << label;
  }
}

// Each raster operation of a blit over a destination filled with one colour.
TEST(MetafileBitmaps, RasterOperations) {
  QImage source(1, 1, QImage::Format_RGB32);
  source.fill(qRgb(0x0f, 0xf0, 0x3c));
  const QRgb d = qRgb(0x33, 0x55, 0xcc), s = source.pixel(0, 0);
  auto bitwise = [](QRgb a, QRgb b, const std::function<int(int, int)>& op) {
    return qRgb(op(qRed(a), qRed(b)) & 255, op(qGreen(a), qGreen(b)) & 255, op(qBlue(a), qBlue(b)) & 255);
  };
  struct Case {
    const char* label;
    quint32 rop;
    QRgb expected;
  };
  const Case cases[] = {
      {"SRCCOPY", 0x00CC0020, s},
      {"SRCPAINT", 0x00EE0086, bitwise(s, d, [](int a, int b) { return a | b; })},
      {"SRCAND", 0x008800C6, bitwise(s, d, [](int a, int b) { return a & b; })},
      {"SRCINVERT", 0x00660046, bitwise(s, d, [](int a, int b) { return a ^ b; })},
      {"NOTSRCCOPY", 0x00330008, bitwise(s, s, [](int a, int) { return ~a; })},
      {"PATCOPY", 0x00F00021, qRgb(0, 255, 0)},
      {"BLACKNESS", 0x00000042, qRgb(0, 0, 0)},
      {"WHITENESS", 0x00FF0062, qRgb(255, 255, 255)},
      {"DSTINVERT", 0x00550009, bitwise(d, d, [](int a, int) { return ~a; })},
  };
  for (const Case& c : cases) {
    const quint32 ref = quint32(qRed(d)) | quint32(qGreen(d)) << 8 | quint32(qBlue(d)) << 16;
    WmfWriter wmf = Canvas(20, 20, ref);
    wmf.Add(kRectangle, {20, 20, 0, 0});
    auto [l, h] = Split(kGreen);
    wmf.Add(kCreateBrush, {0, l, h, 0}).Add(kSelectObject, {2});
    wmf.AddRaw(kStretchDib, Dwords({c.rop}) + Words({0, 1, 1, 0, 0, 10, 10, 5, 5}) + PackedDib(source, 24));
    const QImage image = Wmf(wmf.Bytes());
    EXPECT_EQ(At(image, 10, 10), c.expected) << c.label;
    EXPECT_EQ(At(image, 2, 2), d) << c.label;
  }
}

// Guards against the transparent-bitmap trick (XOR the picture, AND the mask, XOR again) painting the
// page black where it should leave it as it was.
TEST(MetafileBitmaps, MaskTrickLeavesThePageTransparent) {
  QImage picture(2, 1, QImage::Format_RGB32), mask(2, 1, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(255, 0, 0)), picture.setPixel(1, 0, qRgb(0, 0, 0));
  mask.setPixel(0, 0, qRgb(0, 0, 0)), mask.setPixel(1, 0, qRgb(255, 255, 255));
  WmfWriter wmf;
  wmf.Add(kSetWindowExt, {20, 40});
  for (const auto& [image, rop] : {std::pair{picture, 0x00660046u}, {mask, 0x008800C6u}, {picture, 0x00660046u}}) {
    wmf.AddRaw(kDibStretchBlt, Dwords({rop}) + Words({1, 2, 0, 0, 20, 40, 0, 0}) + PackedDib(image, 24));
  }
  const QImage image = Wmf(wmf.Bytes());
  EXPECT_EQ(At(image, 10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(At(image, 30, 10)), 0);
}

// Guards against a pattern brush that is not tiled from its bitmap.
TEST(MetafileBitmaps, PatternBrush) {
  WmfWriter wmf;
  wmf.Add(kSetWindowExt, {20, 20});
  wmf.AddRaw(kDibCreatePatternBrush, Words({5, 0}) + PackedDib(Quad(), 24));
  wmf.Add(kSelectObject, {0}).Add(kCreatePen, {5, 0, 0, 0, 0}).Add(kSelectObject, {1});
  wmf.Add(kRectangle, {20, 20, 0, 0});
  const QImage image = Wmf(wmf.Bytes());
  EXPECT_EQ(At(image, 10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(At(image, 11, 10), qRgb(0, 255, 0));
  EXPECT_EQ(At(image, 10, 11), qRgb(0, 0, 255));
}

// The background box of opaque text, four spaces so that no ink hides it: where the alignment puts it,
// and which way escapement turns it.
QImage TextPicture(quint16 align, int escapement, std::optional<QByteArray> dx = {}) {
  WmfWriter wmf;
  wmf.Add(kSetWindowExt, {100, 100});
  auto [l, h] = Split(kRed);
  wmf.Add(kSetBkColor, {l, h}).Add(kSetBkMode, {2}).Add(kSetTextAlign, {align});
  QByteArray font = Words({-20, 0, escapement, escapement, 400}) + QByteArray("\0\0\0\xee\0\0\0\0", 8) + "Arial";
  wmf.AddRaw(kCreateFont, font + QByteArray(1, '\0')).Add(kSelectObject, {0});
  if (dx) {
    wmf.AddRaw(kExtTextOut, Words({50, 50, 4, 0}) + QByteArray("    ") + *dx);
  } else {
    wmf.AddRaw(kTextOut, Words({4}) + QByteArray("    ") + Words({50, 50}));
  }
  return Wmf(wmf.Bytes());
}

TEST(MetafileText, AlignmentAndRotation) {
  // Left and top: the box lies right of and below the reference point (50, 50).
  QImage image = TextPicture(0, 0);
  EXPECT_EQ(At(image, 53, 53), Rgb(kRed));
  EXPECT_EQ(At(image, 47, 53), kNone);
  EXPECT_EQ(At(image, 53, 47), kNone);
  // Right and bottom: left of and above it.
  image = TextPicture(2 | 8, 0);
  EXPECT_EQ(At(image, 47, 47), Rgb(kRed));
  EXPECT_EQ(At(image, 53, 47), kNone);
  EXPECT_EQ(At(image, 47, 53), kNone);
  // Centre and baseline: on both sides across, mostly above.
  image = TextPicture(6 | 24, 0);
  EXPECT_EQ(At(image, 47, 45), Rgb(kRed));
  EXPECT_EQ(At(image, 53, 45), Rgb(kRed));
  EXPECT_EQ(At(image, 50, 58), kNone);
  // 90 degrees counter-clockwise: the text runs upward, its top to the left.
  image = TextPicture(0, 900);
  EXPECT_EQ(At(image, 53, 47), Rgb(kRed));
  EXPECT_EQ(At(image, 53, 53), kNone);
  EXPECT_EQ(At(image, 47, 47), kNone);
  // The spacing array sets the width: four advances of 10 units end the box at 90.
  image = TextPicture(0, 0, Words({10, 10, 10, 10}));
  EXPECT_EQ(At(image, 88, 55), Rgb(kRed));
  EXPECT_EQ(At(image, 92, 55), kNone);
}

// Guards against text decoded as Latin-1 whatever the font says: the font's character set chooses, so
// the byte E8 of a Central European font draws the same "č" as the Unicode text of an EMF.
TEST(MetafileText, DecodedByCharacterSet) {
  auto wmf = [](int charset) {
    WmfWriter w;
    w.Add(kSetWindowExt, {60, 60}).Add(kSetBkMode, {1});
    const QByteArray font = Words({-40, 0, 0, 0, 400}) + QByteArray(3, '\0') + QByteArray(1, char(charset)) +
                            QByteArray(4, '\0') + "Arial" + QByteArray(1, '\0');
    w.AddRaw(kCreateFont, font).Add(kSelectObject, {0});
    w.AddRaw(kTextOut, Words({1}) + QByteArray("\xe8\0", 2) + Words({5, 5}));
    return Wmf(w.Bytes());
  };
  EmfWriter emf({60, 60});
  QByteArray font = Dwords({-40, 0, 0, 0, 400, 0, 0});
  for (char16_t c : std::u16string(u"Arial")) font += Words({c});
  emf.Add(kEmfSetBkMode, {1}).AddRaw(kEmfExtCreateFont, Dwords({1}) + font + QByteArray(54, '\0')).Add(kEmfSelectObject, {1});
  emf.AddRaw(kEmfExtTextOutW, Dwords({0, 0, 0, 0, 1, 0, 0, 5, 5, 1, 8 + 68, 0, 0, 0, 0, 0, 0}) + Words({u'č'}));
  const QImage unicode = Emf(emf.Bytes());
  EXPECT_EQ(wmf(238), unicode);
  EXPECT_NE(wmf(0), unicode);  // Windows-1252: "è"
}

// EMF: 16-bit shapes, paths, world transforms and stock objects.
TEST(EnhancedMetafile, PathsAndWorldTransforms) {
  EmfWriter emf({100, 100});
  emf.Add(kEmfSelectObject, {kStock | 4}).Add(kEmfSelectObject, {kStock | 8});  // black brush, null pen
  // A triangle made as a path and filled.
  emf.Add(kEmfBeginPath, {}).Add(kEmfMoveTo, {0, 0}).Add(kEmfLineTo, {40, 0}).Add(kEmfLineTo, {0, 40});
  emf.Add(kEmfCloseFigure, {}).Add(kEmfEndPath, {}).Add(kEmfFillPath, {0, 0, 0, 0});
  // Scaled twice and moved by (50, 50): a 10 x 10 square at (5, 5) lands on (60, 60)-(80, 80).
  emf.Add(kEmfCreateBrush, {1, 0, kRed, 0}).Add(kEmfSelectObject, {1});
  const float m[6] = {2, 0, 0, 2, 50, 50};
  emf.AddRaw(kEmfModifyWorldTransform, QByteArray(reinterpret_cast<const char*>(m), 24) + Dwords({4}));
  emf.Add(kEmfPolygon16, {0, 0, 0, 0, 4, 5 | 5 << 16, 15 | 5 << 16, 15 | 15 << 16, 5 | 15 << 16});
  const QImage image = Emf(emf.Bytes());
  EXPECT_EQ(At(image, 5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(At(image, 30, 30), kNone);
  EXPECT_EQ(At(image, 70, 70), Rgb(kRed));
  EXPECT_EQ(At(image, 58, 70), kNone);
}

// Guards against a clip path ignored, and a saved state that does not bring the old transform back.
TEST(EnhancedMetafile, ClipPathAndSavedTransform) {
  EmfWriter emf({100, 100});
  emf.Add(kEmfCreateBrush, {1, 0, kBlue, 0}).Add(kEmfSelectObject, {1}).Add(kEmfSelectObject, {kStock | 8});
  emf.Add(kEmfSaveDc, {});
  const float shift[6] = {1, 0, 0, 1, 50, 0};
  emf.AddRaw(kEmfSetWorldTransform, QByteArray(reinterpret_cast<const char*>(shift), 24));
  emf.Add(kEmfBeginPath, {}).Add(kEmfRectangle, {0, 0, 20, 20}).Add(kEmfEndPath, {}).Add(kEmfSelectClipPath, {5});
  emf.Add(kEmfRectangle, {-50, 0, 50, 100});  // only (50, 0)-(70, 20) of it shows
  emf.Add(kEmfRestoreDc, {-1});
  emf.Add(kEmfRectangle, {0, 80, 10, 90});  // the old transform and clip again
  const QImage image = Emf(emf.Bytes());
  EXPECT_EQ(At(image, 60, 10), Rgb(kBlue));
  EXPECT_EQ(At(image, 60, 40), kNone);
  EXPECT_EQ(At(image, 40, 10), kNone);
  EXPECT_EQ(At(image, 5, 85), Rgb(kBlue));
}

// Guards against text inside a path bracket dropped: its outline is filled like any other figure.
TEST(EnhancedMetafile, TextInAPath) {
  EmfWriter emf({80, 60});
  emf.Add(kEmfSelectObject, {kStock | 4}).Add(kEmfSelectObject, {kStock | 8}).Add(kEmfSetBkMode, {1});
  QByteArray font = Dwords({-50, 0, 0, 0, 900, 0, 0});
  for (char16_t c : std::u16string(u"Arial")) font += Words({c});
  emf.AddRaw(kEmfExtCreateFont, Dwords({1}) + font + QByteArray(54, '\0')).Add(kEmfSelectObject, {1});
  emf.Add(kEmfBeginPath, {});
  emf.AddRaw(kEmfExtTextOutW, Dwords({0, 0, 0, 0, 1, 0, 0, 5, 5, 1, 8 + 68, 0, 0, 0, 0, 0, 0}) + Words({u'I'}));
  emf.Add(kEmfEndPath, {});
  const QImage outline = Emf(emf.Bytes());
  EXPECT_EQ(outline, Emf(EmfWriter({80, 60}).Bytes()));  // nothing drawn before the path is filled
  emf.Add(kEmfFillPath, {0, 0, 0, 0});
  const QImage filled = Emf(emf.Bytes());
  int ink = 0;
  for (int y = 0; y < filled.height(); ++y) {
    for (int x = 0; x < filled.width(); ++x) ink += filled.pixel(x, y) == qRgb(0, 0, 0);
  }
  EXPECT_GT(ink, 100);
}

// Guards against the EMF window and viewport ignored in anisotropic mode.
TEST(EnhancedMetafile, AnisotropicMapping) {
  EmfWriter emf({100, 100});
  emf.Add(kEmfSelectObject, {kStock | 4}).Add(kEmfSelectObject, {kStock | 8});
  emf.Add(kEmfSetMapMode, {8}).Add(kEmfSetWindowExt, {1000, 1000}).Add(kEmfSetViewportExt, {100, 50});
  emf.Add(kEmfRectangle, {0, 0, 500, 500});  // 50 x 25 pixels
  const QImage image = Emf(emf.Bytes());
  EXPECT_EQ(At(image, 45, 20), qRgb(0, 0, 0));
  EXPECT_EQ(At(image, 45, 30), kNone);
  EXPECT_EQ(At(image, 55, 20), kNone);
}

// Guards against EMF bitmaps read at the wrong offsets, and Unicode text not drawn.
TEST(EnhancedMetafile, BitmapsAndText) {
  const QByteArray dib = PackedDib(Quad(), 24);
  const qsizetype header = DibHeaderSize(dib);
  EmfWriter emf({100, 100});
  // STRETCHDIBITS: bounds, destination, source, offsets, usage, rop, destination size; then the bitmap.
  const qint64 offBmi = 8 + 72;
  emf.AddRaw(kEmfStretchDiBits, Dwords({0, 0, 0, 0, 0, 0, 0, 0, 2, 2, offBmi, header, offBmi + header,
                                        dib.size() - header, 0, 0x00CC0020, 40, 40}) + dib);
  // EXTTEXTOUTW with an opaque background box at (50, 50).
  emf.Add(kEmfSetBkColor, {kGreen}).Add(kEmfSetBkMode, {2});
  QByteArray font = Dwords({-20, 0, 0, 0, 400, 0, 0});
  for (char16_t c : std::u16string(u"Arial")) font += Words({c});
  font += QByteArray(64 - 10, '\0');
  emf.AddRaw(kEmfExtCreateFont, Dwords({1}) + font).Add(kEmfSelectObject, {1});
  const QByteArray text = Words({u'Ž', u'i', u'a', u'k'});
  emf.AddRaw(kEmfExtTextOutW, Dwords({0, 0, 0, 0, 1, 0, 0, 50, 50, 4, 8 + 68, 0, 0, 0, 0, 0, 0}) + text);
  const QImage image = Emf(emf.Bytes());
  EXPECT_EQ(At(image, 10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(At(image, 30, 30), qRgb(255, 255, 255));
  EXPECT_EQ(At(image, 53, 53), Rgb(kGreen));
  EXPECT_EQ(At(image, 47, 53), kNone);
}

// Guards against BITBLT and ALPHABLEND reading their bitmap at the wrong offsets, and against per-pixel
// alpha taken as opaque or multiplied a second time.
TEST(EnhancedMetafile, BlitsAndAlphaBlend) {
  QImage half(1, 1, QImage::Format_RGB32);
  half.fill(qRgb(128, 0, 0));  // red at half cover, premultiplied; the alpha byte is set below
  QByteArray dib = PackedDib(half, 32);
  dib[40 + 3] = char(128);
  const QByteArray quad = PackedDib(Quad(), 24);
  const qint64 info = 8 + 92;  // after BITBLT's fixed fields
  const qint64 infoAlpha = 8 + 100;
  EmfWriter emf({40, 20});
  emf.Add(kEmfCreateBrush, {1, 0, kBlue, 0}).Add(kEmfSelectObject, {1}).Add(kEmfSelectObject, {kStock | 8});
  emf.Add(kEmfRectangle, {20, 0, 40, 20});
  // BITBLT: bounds, destination and size, rop, source, its transform, background, usage, offsets; then the bitmap.
  emf.AddRaw(kEmfBitBlt, Dwords({0, 0, 0, 0, 0, 0, 2, 2, 0x00CC0020, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, info, 40,
                                 info + 40, quad.size() - 40}) + quad);
  // ALPHABLEND: AC_SRC_OVER, constant alpha 255, AC_SRC_ALPHA; the source 1 x 1 stretched over (20, 0)-(40, 20).
  emf.AddRaw(114, Dwords({0, 0, 0, 0, 20, 0, 20, 20, 0x01ff0000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, infoAlpha, 40,
                          infoAlpha + 40, dib.size() - 40, 1, 1}) + dib);
  const QImage image = Emf(emf.Bytes());
  EXPECT_EQ(At(image, 0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(At(image, 1, 1), qRgb(255, 255, 255));
  const QRgb blended = At(image, 30, 10);
  EXPECT_NEAR(qRed(blended), 128, 2);
  EXPECT_NEAR(qBlue(blended), 127, 2);
  EXPECT_EQ(qAlpha(blended), 255);
}

// Guards against a bitmap record's two sizes read in the wrong order (width and height swapped): each
// kind draws a 4 x 2 part of a 6 x 4 bitmap onto a destination of another shape, scaled 5 times by the
// world transform. The part's rows are the same counted from the top or the bottom, as the two DIB
// records count them.
TEST(EnhancedMetafile, BitmapRecordsKeepWidthAndHeight) {
  QImage bitmap(6, 4, QImage::Format_RGB32);
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) bitmap.setPixel(x, y, qRgb(40 * x + 20, 60 * y + 30, 200 - 30 * x));
  }
  const QByteArray dib = PackedDib(bitmap, 24);
  const qint64 header = DibHeaderSize(dib), bits = dib.size() - header;
  const QRect source(1, 1, 4, 2);
  const QPoint at(2, 3);
  struct Case {
    const char* label;
    quint32 type;
    QSize destination;  // logical units
    // The record's fields before its bitmap, given where the bitmap starts.
    std::function<QByteArray(qint64 offset, QSize destination)> fields;
  };
  const auto blit = [&](std::optional<QSize> sourceSize, quint32 rop) {
    return [=](qint64 off, QSize d) {
      QByteArray f = Dwords({0, 0, 0, 0, at.x(), at.y(), d.width(), d.height(), rop, source.x(), source.y(), 0, 0,
                             0, 0, 0, 0, 0, 0, off, header, off + header, bits});
      if (sourceSize) f += Dwords({sourceSize->width(), sourceSize->height()});
      return f;
    };
  };
  const Case cases[] = {
      {"BITBLT", 76, {4, 2}, blit({}, 0x00CC0020)},
      {"STRETCHBLT", 77, {12, 4}, blit(source.size(), 0x00CC0020)},
      {"ALPHABLEND", 114, {12, 4}, blit(source.size(), 0x00ff0000)},  // constant alpha 255
      {"STRETCHDIBITS", 81, {12, 4},
       [&](qint64 off, QSize d) {
         return Dwords({0, 0, 0, 0, at.x(), at.y(), source.x(), source.y(), source.width(), source.height(), off,
                        header, off + header, bits, 0, 0x00CC0020, d.width(), d.height()});
       }},
      {"SETDIBITSTODEVICE", 80, {4, 2},
       [&](qint64 off, QSize) {
         return Dwords({0, 0, 0, 0, at.x(), at.y(), source.x(), source.y(), source.width(), source.height(), off,
                        header, off + header, bits, 0, 0, bitmap.height()});
       }},
  };
  const float scale[6] = {5, 0, 0, 5, 0, 0};
  for (const Case& c : cases) {
    EmfWriter emf({80, 80});
    emf.AddRaw(kEmfSetWorldTransform, QByteArray(reinterpret_cast<const char*>(scale), 24));
    const qint64 offset = 8 + c.fields(0, c.destination).size();  // the bitmap right after the fields
    emf.AddRaw(c.type, c.fields(offset, c.destination) + dib);
    const QImage image = Emf(emf.Bytes());
    // Each source pixel fills a cell of the destination, 5 pixels a logical unit.
    const double cellWidth = 5.0 * c.destination.width() / source.width();
    const double cellHeight = 5.0 * c.destination.height() / source.height();
    for (int j = 0; j < source.height(); ++j) {
      for (int i = 0; i < source.width(); ++i) {
        const int x = int(5 * at.x() + (i + 0.5) * cellWidth), y = int(5 * at.y() + (j + 0.5) * cellHeight);
        EXPECT_EQ(At(image, x, y), bitmap.pixel(source.x() + i, source.y() + j)) << c.label << " cell " << i << "," << j;
      }
    }
    const QRect drawn(5 * at, 5 * c.destination);
    EXPECT_EQ(At(image, drawn.right() + 3, drawn.top() + 2), kNone) << c.label << ": right of it";
    EXPECT_EQ(At(image, drawn.left() + 2, drawn.bottom() + 3), kNone) << c.label << ": below it";
  }
}

// Guards against the reference device's density taken from its rounded sizes: an office program's header
// (281 x 181 pixels said to be 74 x 47 mm, or 74.24 x 47.78 mm) shrank a 96-dpi drawing by up to 2% and
// left the last columns and rows of the frame undrawn. A device of another density keeps its own.
TEST(EnhancedMetafile, DrawingCoversItsWholeFrame) {
  struct Case {
    const char* label;
    QSize pixels, millimetres;
    std::optional<QSize> micrometres;
  };
  const Case cases[] = {
      {"micrometres", {281, 181}, {74, 47}, QSize(74240, 47780)},
      {"millimetres only", {281, 181}, {74, 47}, {}},
  };
  for (const Case& c : cases) {
    // As an office program writes it: hundredths of a millimetre at 96 dpi, clipped to the frame, a
    // background reaching past the frame, and a square of 40 mm (151.2 pixels) from the corner.
    EmfWriter emf({281, 181});
    emf.SetFrame(QRect(0, 0, 7423, 4777)).SetDevice(c.pixels, c.millimetres, c.micrometres);
    emf.Add(kEmfSetMapMode, {8}).Add(kEmfSetViewportExt, {96, 96}).Add(kEmfSetWindowExt, {2540, 2540});
    emf.Add(kEmfIntersectClip, {0, 0, 7423, 4777});
    emf.Add(kEmfSelectObject, {kStock | 8}).Add(kEmfCreateBrush, {1, 0, kRed, 0}).Add(kEmfSelectObject, {1});
    emf.Add(kEmfRectangle, {-257, -257, 7680, 5034});
    emf.Add(kEmfCreateBrush, {2, 0, kBlue, 0}).Add(kEmfSelectObject, {2}).Add(kEmfRectangle, {0, 0, 4000, 4000});
    const QImage image = Emf(emf.Bytes());
    ASSERT_EQ(image.size(), QSize(281, 181)) << c.label;
    int uncovered = 0;
    for (int x = 0; x < image.width(); ++x) uncovered += At(image, x, image.height() - 1) != Rgb(kRed);
    for (int y = 0; y < image.height(); ++y) uncovered += At(image, image.width() - 1, y) != Rgb(kRed);
    EXPECT_EQ(uncovered, 0) << c.label << ": the last column and row";
    EXPECT_EQ(At(image, 150, 150), Rgb(kBlue)) << c.label;
    EXPECT_EQ(At(image, 152, 152), Rgb(kRed)) << c.label;
  }
  // 200 pixels of a 200-dpi device are an inch: 96 pixels of the picture.
  EmfWriter fine({100, 100});
  fine.SetDevice({2000, 2000}, {254, 254});
  fine.Add(kEmfSelectObject, {kStock | 8}).Add(kEmfSelectObject, {kStock | 4}).Add(kEmfRectangle, {0, 0, 200, 200});
  const QImage image = Emf(fine.Bytes());
  EXPECT_EQ(At(image, 95, 95), qRgb(0, 0, 0));
  EXPECT_EQ(At(image, 96, 96), kNone);
}

// Guards against TA_UPDATECP ignored: the second run of text goes on where the first one ended.
TEST(MetafileText, UpdatesCurrentPosition) {
  auto right = [](int runs) {
    WmfWriter wmf;
    wmf.Add(kSetWindowExt, {40, 200});
    auto [l, h] = Split(kRed);
    wmf.Add(kSetBkColor, {l, h}).Add(kSetTextAlign, {1}).Add(kMoveTo, {10, 10});
    for (int i = 0; i < runs; ++i) wmf.AddRaw(kTextOut, Words({2}) + QByteArray("  ") + Words({0, 0}));
    const QImage image = Wmf(wmf.Bytes());
    int x = 0;
    while (x < image.width() && At(image, x + 10, 15) == Rgb(kRed)) ++x;
    return x;
  };
  const int one = right(1);
  EXPECT_GT(one, 2);
  EXPECT_NEAR(right(2), 2 * one, 1);
}

// Guards against an unknown record or a GDI comment (with EMF+ inside) stopping the picture.
TEST(EnhancedMetafile, SkipsUnknownRecordsAndComments) {
  EmfWriter emf({20, 20});
  emf.AddRaw(kEmfComment, Dwords({8}) + QByteArray("EMF+\x01\x40\x00\x00", 8));
  emf.AddRaw(250, QByteArray(12, '\x7f'));
  emf.Add(kEmfSelectObject, {kStock | 4}).Add(kEmfRectangle, {0, 0, 20, 20});
  EXPECT_EQ(At(Emf(emf.Bytes()), 10, 10), qRgb(0, 0, 0));
}

// Damaged, sizeless and oversized files: a PictureError naming the file and the cause, never a crash.
struct Refused {
  const char* label;
  const char* file;
  std::function<QByteArray()> make;
  const char* cause;
};

const Refused kRefused[] = {
    {"WmfHeaderCut", "a.wmf", [] { return QByteArray("\1\0\x09\0", 4); }, "The metafile is damaged (record 0)"},
    {"WmfPlaceableOnly", "a.wmf", [] { return QByteArray("\xd7\xcd\xc6\x9a", 4); },
     "The metafile is damaged (record 0)"},
    {"WmfRecordPastEnd", "a.wmf",
     [] { return WmfWriter().Add(kSetWindowExt, {9, 9}).AddRaw(kRectangle, Words({1, 1, 0, 0}), 900).Bytes(); },
     "The metafile is damaged (record 2)"},
    {"WmfRecordTooShort", "a.wmf",
     [] { return WmfWriter().Add(kSetWindowExt, {9, 9}).AddRaw(kRectangle, QByteArray(), 1).Bytes(); },
     "The metafile is damaged (record 2)"},
    {"WmfParametersMissing", "a.wmf",
     [] { return WmfWriter().Add(kSetWindowExt, {9, 9}).Add(kRectangle, {1, 1}).Bytes(); },
     "The metafile is damaged (record 2)"},
    {"WmfPointsPastRecord", "a.wmf",
     [] { return WmfWriter().Add(kSetWindowExt, {9, 9}).Add(kPolygon, {30000, 1, 1}).Bytes(); },
     "The metafile is damaged (record 2)"},
    {"WmfObjectIndexOutsideTable", "a.wmf",
     [] { return WmfWriter({}, 96, 2).Add(kSetWindowExt, {9, 9}).Add(kSelectObject, {7}).Bytes(); },
     "The metafile is damaged (record 2)"},
    {"WmfBitmapPastRecord", "a.wmf",
     [] {
       return WmfWriter()
           .Add(kSetWindowExt, {9, 9})
           .AddRaw(kStretchDib, Dwords({0x00CC0020}) + Words({0, 1, 1, 0, 0, 1, 1, 0, 0}) +
                                    PackedDib(Quad(), 24).left(44))
           .Bytes();
     },
     "The metafile is damaged (record 2)"},
    {"WmfTruncated", "a.wmf", [] { return WmfWriter().Add(kSetWindowExt, {9, 9}).Bytes(false) + "\3\0"; },
     "The metafile is damaged (record 2)"},
    {"WmfWithoutSize", "a.wmf", [] { return WmfWriter().Add(kEscape, {0, 0}).Bytes(); }, "The metafile has no size"},
    {"WmfPlaceableHuge", "a.wmf", [] { return WmfWriter(QRect(0, 0, 30000, 30000), 28).Bytes(); },
     "The picture is too large (102857 x 102857 pixels)"},
    {"EmfNoSignature", "a.emf", [] { return EmfWriter({9, 9}).SetSignature(0).Bytes(); },
     "The metafile is damaged (record 1)"},
    {"EmfHeaderCut", "a.emf", [] { return EmfWriter({9, 9}).Bytes().left(60); }, "The metafile is damaged (record 1)"},
    {"EmfRecordSizeOdd", "a.emf", [] { return EmfWriter({9, 9}).AddRaw(kEmfSaveDc, {}, 10).Bytes(); },
     "The metafile is damaged (record 2)"},
    {"EmfObjectIndexOutsideTable", "a.emf",
     [] { return EmfWriter({9, 9}, 4).Add(kEmfSaveDc, {}).Add(kEmfCreateBrush, {4, 0, 0, 0}).Bytes(); },
     "The metafile is damaged (record 3)"},
    {"EmfTextOutsideRecord", "a.emf",
     [] {
       return EmfWriter({9, 9})
           .AddRaw(kEmfExtTextOutW, Dwords({0, 0, 0, 0, 1, 0, 0, 0, 0, 4, 4000, 0, 0, 0, 0, 0, 0}))
           .Bytes();
     },
     "The metafile is damaged (record 2)"},
    {"EmfBitmapOutsideRecord", "a.emf",
     [] {
       return EmfWriter({9, 9})
           .AddRaw(kEmfBitBlt, Dwords({0, 0, 0, 0, 0, 0, 2, 2, 0x00CC0020, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 40,
                                       140, 4000}))
           .Bytes();
     },
     "The metafile is damaged (record 2)"},
    {"EmfFrameHuge", "a.emf", [] { return EmfWriter({9, 9}).SetFrame(QRect(0, 0, 2645834, 2645834)).Bytes(); },
     "The picture is too large (100000 x 100000 pixels)"},
    {"EmfWithoutSize", "a.emf", [] { return EmfWriter({9, 9}).SetFrame(QRect(5, 5, 0, 0)).Bytes(); },
     "The metafile has no size"},
};

class MetafileRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(MetafileRefused, NamesFileAndCause) {
  const Refused& r = GetParam();
  try {
    picture::DecodePicture(r.make(), r.file);
    FAIL() << "loaded";
  } catch (const picture::PictureError& error) {
    EXPECT_EQ(std::string(error.what()), std::string("Cannot load the picture \"") + r.file + "\": " + r.cause);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MetafileRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.label); });

// Hostile sizes inside a small picture: a pen and a font 100 000 pixels high, a deep save stack, a clip cut
// by many holes and a long path all finish (the test's time limit is the guard) and draw what they reach.
TEST(MetafileBounds, HugePenFontAndNesting) {
  EmfWriter emf({50, 50});
  QByteArray font = Dwords({-100000, 0, 0, 0, 400, 0, 0}) + QByteArray(64, '\0');
  emf.Add(kEmfSetBkMode, {1}).AddRaw(kEmfExtCreateFont, Dwords({2}) + font).Add(kEmfSelectObject, {2});
  emf.AddRaw(kEmfExtTextOutW, Dwords({0, 0, 0, 0, 1, 0, 0, 0, 0, 8, 8 + 68, 0, 0, 0, 0, 0, 0}) +
                                  Words({'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W'}));
  emf.Add(kEmfCreatePen, {1, 0, 100000, 0, kRed}).Add(kEmfSelectObject, {1});
  emf.Add(kEmfPolyline16, {0, 0, 0, 0, 2, 0, 25 | 25 << 16});
  for (int i = 0; i < 20000; ++i) emf.Add(kEmfSaveDc, {});
  for (int i = 0; i < 20000; ++i) emf.Add(29, {i % 47, i % 43, i % 47 + 2, i % 43 + 2});  // EXCLUDECLIPRECT
  emf.Add(kEmfBeginPath, {});
  for (int i = 0; i < 20000; ++i) emf.Add(kEmfLineTo, {i % 50, i % 37});
  emf.Add(kEmfEndPath, {});
  const QImage image = Emf(emf.Bytes());
  EXPECT_EQ(At(image, 49, 49), Rgb(kRed));
}

// The loader reads both formats by their extension, in any letter case.
TEST(MetafileLoader, ByExtension) {
  EXPECT_EQ(picture::DecodePicture(EmfWriter({7, 5}).Bytes(), "x.EMF").size(), QSize(7, 5));
  EXPECT_EQ(picture::DecodePicture(WmfWriter().Add(kSetWindowExt, {5, 7}).Bytes(), "x.Wmf").size(), QSize(7, 5));
  EXPECT_TRUE(picture::PictureExtensions().contains("wmf"));
  EXPECT_TRUE(picture::PictureExtensions().contains("emf"));
}

}  // namespace
