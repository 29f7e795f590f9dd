// Enhanced Metafiles: 32-bit records, the first one the header with the picture's frame and reference device.
#include <cmath>

#include "picture/dib.h"
#include "picture/metafile_dc.h"
#include "picture/limits.h"

namespace picture::metafile {
namespace {

// Found at offset 40 of the header record, after its type, size, bounds and frame.
constexpr quint32 kSignature = 0x464D4520;  // " EMF"
constexpr qsizetype kHeaderSize = 88;
// szlMicrometers lies at offset 100 and is present only in a header of at least 108 bytes.
constexpr qsizetype kHeaderWithMicrometres = 108, kMicrometresAt = 100;

// The record types Play acts on; any other type is passed over by its length.
enum : quint32 {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetStretchBltMode = 21,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kScaleViewportExtEx = 31,
  kScaleWindowExtEx = 32,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kAngleArc = 41,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kSelectPalette = 48,
  kCreatePalette = 49,
  kLineTo = 54,
  kArcTo = 55,
  kSetArcDirection = 57,
  kSetMiterLimit = 58,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kSetDiBitsToDevice = 80,
  kStretchDiBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kCreateMonoBrush = 93,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
  kSmallTextOut = 108,
  kAlphaBlend = 114,
};

// Reads x, then y, each in its own statement for the same reason as in Size32.
QPointF Point32(Reader& r) {
  const double x = r.I32();
  const double y = r.I32();
  return {x, y};
}

// Width, then height: each read in its own statement, as the order of a call's arguments is unspecified.
QSizeF Size32(Reader& r) {
  const double width = r.I32();
  const double height = r.I32();
  return {width, height};
}

// The initialisers of one declaration run in order, so the values are read left, top, right,
// bottom.
QRectF Rect32(Reader& r) {
  const double left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// A point of 16-bit values takes 4 bytes and one of 32-bit values 8; r.Count is given that size
// along with the stated count.
QList<QPointF> Points(Reader& r, qint64 count, bool small) {
  const qsizetype n = r.Count(count, small ? 4 : 8);
  QList<QPointF> points;
  points.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    if (small) {
      const double x = r.I16();
      const double y = r.I16();
      points.append({x, y});
    } else {
      points.append(Point32(r));
    }
  }
  return points;
}

// Builds an open or closed polyline from the first point; an empty list gives an empty path.
QPainterPath PathOf(const QList<QPointF>& points, bool closed) {
  QPainterPath path;
  if (points.isEmpty()) return path;
  path.moveTo(points.front());
  for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  if (closed) path.closeSubpath();
  return path;
}

// Six floats in XFORM order eM11, eM12, eM21, eM22, eDx, eDy, which is also QTransform's argument
// order; a NaN or infinite value makes the record damaged.
QTransform Xform(Reader& r) {
  double m[6];
  for (double& v : m) {
    v = r.F32();
    if (!std::isfinite(v)) throw Damaged();
  }
  return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// The reference device's pixels per millimetre from its size in whole pixels (one of them perhaps only
// partly covered) and in whole units of a millimetre, rounded or cut. A density that these whole numbers
// cannot tell from 96 dpi is 96 dpi, which office programs draw at: taken as it stands, their rounding
// shrinks such a picture by up to a few percent and leaves its last columns and rows undrawn.
double Density(qint64 pixels, double millimetres, double unit) {
  // low takes one pixel fewer over one unit more, and high one pixel more over half a unit less.
  // For 1920 pixels and 507 mm, low is 1919 / 508 = 3.7776 and high is 1921 / 506.5 = 3.7927. That
  // range holds 96 / 25.4 = 3.7795, which is used instead of 1920 / 507 = 3.787; at 400 mm, low is
  // 4.79 and 4.8 is used.
  constexpr double k96Dpi = 96 / 25.4;
  const double low = (pixels - 1) / (millimetres + unit);
  const double high = (pixels + 1) / (millimetres - unit / 2);
  return low <= k96Dpi && k96Dpi <= high ? k96Dpi : pixels / millimetres;
}

// Plays records on one DeviceContext, which keeps state, objects, path and clipping from one
// record to the next; the constructor sizes the object table from the header's handle count.
class EmfPlayer {
public:
  EmfPlayer(QPainter& painter, const DeviceSetup& setup, qsizetype handles) : dc_(painter, setup) {
    dc_.ResizeTable(handles);
  }
  // r holds the whole record, its type and size already read.
  void Play(quint32 type, Reader& r);
  bool UsedDestination() const { return dc_.UsedDestination(); }

private:
  // A block of the record named by its offset from the record's start and its length.
  static const char* Block(const Reader& r, quint32 offset, quint32 size) {
    // Offsets below 8 would fall on the record's type and size; the sum is taken in 64 bits so
    // that a large offset plus size cannot wrap past the check.
    if (offset < 8 || qint64(offset) + size > r.Size()) throw Damaged();
    return r.Data() + offset;
  }
  QImage Dib(const Reader& r, quint32 usage, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits,
             bool alpha = false);
  void Polys(quint32 type, Reader& r, bool small);
  void TextRecord(Reader& r, bool wide);

  DeviceContext dc_;
};

// Both blocks are checked against the record. Usage 1, DIB_PAL_COLORS, makes table entries indices
// into the currently selected palette. Damage throws, while a bitmap of a kind DecodeDib does not
// draw comes back as a null image.
QImage EmfPlayer::Dib(const Reader& r, quint32 usage, quint32 offBmi, quint32 cbBmi, quint32 offBits,
                      quint32 cbBits, bool alpha) {
  DibSource source;
  source.info = Block(r, offBmi, cbBmi);
  source.infoSize = cbBmi;
  source.bits = Block(r, offBits, cbBits);
  source.bitsSize = cbBits;
  source.paletteIndices = usage == 1;
  source.keepAlpha = alpha;
  if (dc_.state().palette) source.palette = dc_.state().palette->colours;
  bool damaged = false;
  QImage image = DecodeDib(source, &damaged);
  if (damaged) throw Damaged();
  return image;
}

void EmfPlayer::Polys(quint32 type, Reader& r, bool small) {
  r.Skip(16);  // bounds
  // PolyPolyline and PolyPolygon give a count of polygons, a total, then one point count for each
  // polygon, all before the points.
  const bool many = type == kPolyPolyline || type == kPolyPolygon || type == kPolyPolyline16 || type == kPolyPolygon16;
  if (many) {
    const qsizetype polys = r.Count(r.U32(), 4);
    r.U32();  // the total, which the counts give again
    // The polygon count has gone through r.Count at 4 bytes an entry before the vector is sized
    // from it.
    std::vector<quint32> counts(static_cast<size_t>(polys));
    for (auto& c : counts) c = r.U32();
    const bool polygon = type == kPolyPolygon || type == kPolyPolygon16;
    QPainterPath path;
    // Every part becomes its own subpath of one path drawn with a single Shape call, so the fill
    // rule works across all the parts.
    for (quint32 c : counts) {
      const QList<QPointF> points = Points(r, c, small);
      if (polygon) path.addPath(PathOf(points, true));
      else path.addPath(PathOf(points, false));
    }
    dc_.Shape(path, polygon, true);
    return;
  }
  const QList<QPointF> points = Points(r, r.U32(), small);
  switch (type) {
    case kPolygon:
    case kPolygon16: dc_.Shape(PathOf(points, true), true, true); break;
    case kPolyline:
    case kPolyline16: dc_.Shape(PathOf(points, false), false, true); break;
    case kPolylineTo:
    case kPolylineTo16: dc_.PolylineTo(points); break;
    case kPolyBezierTo:
    case kPolyBezierTo16: dc_.BezierTo(points); break;
    // The points after the first come in triples of two control points and an end point: 7 points
    // make two curves, and with 6 points the last two are ignored.
    default: {  // PolyBezier: from its first point
      if (points.isEmpty()) break;
      QPainterPath path(points.front());
      for (qsizetype i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
      dc_.Shape(path, false, true);
    }
  }
}

void EmfPlayer::TextRecord(Reader& r, bool wide) {
  r.Skip(16 + 12);  // bounds, graphics mode, scales
  const QPointF at = Point32(r);
  // EMRTEXT: reference point, character count, string offset, options, clipping or opaque
  // rectangle, then the advances' offset.
  const quint32 chars = r.U32(), offString = r.U32(), options = r.U32();
  const QRectF rect = Rect32(r);
  const quint32 offDx = r.U32();
  // chars is bounded by the record's size before it is multiplied into the byte counts that Block
  // checks.
  if (chars > quint32(r.Size())) throw Damaged();
  const qsizetype n = qsizetype(chars);
  const char* text = Block(r, offString, quint32(n * (wide ? 2 : 1)));
  // Wide text is copied out of the record before fromUtf16 reads its n code units; for narrow text
  // the copy is empty.
  const QByteArray wideText(text, wide ? n * 2 : 0);
  const QString decoded = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(wideText.constData()), n)
                               : dc_.DecodeText(QByteArray(text, n));
  std::vector<double> dx;
  const int step = (options & 0x2000) ? 2 : 1;  // ETO_PDY: a vertical advance after each one
  if (offDx != 0 && n > 0) {
    // With ETO_PDY each entry is an x and a y advance of 8 bytes together, and only the x advance
    // is read: for 3 characters the block is 24 bytes, read at 0, 8 and 16.
    const char* d = Block(r, offDx, quint32(n * 4 * step));
    for (qsizetype i = 0; i < n; ++i) dx.push_back(qFromLittleEndian<qint32>(d + 4 * step * i));
  }
  // When narrow decoding yields a different number of characters than bytes, the advances no
  // longer line up and are dropped.
  if (decoded.size() != n) dx.clear();
  dc_.Text(at, decoded, dx, options, &rect);
}

void EmfPlayer::Play(quint32 type, Reader& r) {
  // s refers to the current state, so the mode records below change the state that later drawing
  // uses.
  State& s = dc_.state();
  switch (type) {
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
    case kPolyPolyline:
    case kPolyPolygon: Polys(type, r, false); break;
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16:
    case kPolyPolyline16:
    case kPolyPolygon16: Polys(type, r, true); break;
    case kSetWindowExtEx: dc_.SetWindowExt(Size32(r)); break;
    case kSetViewportExtEx: dc_.SetViewportExt(Size32(r)); break;
    case kSetWindowOrgEx: dc_.SetWindowOrg(Point32(r)); break;
    case kSetViewportOrgEx: dc_.SetViewportOrg(Point32(r)); break;
    case kScaleViewportExtEx:
    case kScaleWindowExtEx: {
      const double xNum = r.I32(), xDenom = r.I32(), yNum = r.I32(), yDenom = r.I32();
      if (type == kScaleWindowExtEx) dc_.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
      else dc_.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
      break;
    }
    case kSetPixelV: {
      const QPointF at = Point32(r);
      dc_.Pixel(at, dc_.Colour(r.U32()));
      break;
    }
    case kSetMapMode: dc_.SetMapMode(int(r.U32())); break;
    case kSetBkMode: {
      const quint32 mode = r.U32();
      // Only TRANSPARENT (1) and OPAQUE (2) are taken; other values leave the mode as it was.
      if (mode == 1 || mode == 2) s.opaqueBack = mode == 2;
      break;
    }
    // WINDING is 2; any other value leaves winding off, as ALTERNATE does.
    case kSetPolyFillMode: s.winding = r.U32() == 2; break;
    case kSetRop2: {
      const quint32 rop = r.U32();
      // Binary raster operations are numbered 1 to 16; other values are ignored.
      if (rop >= 1 && rop <= 16) s.rop2 = int(rop);
      break;
    }
    // The stretch mode has no effect here.
    case kSetStretchBltMode: break;
    case kSetTextAlign: s.textAlign = r.U32(); break;
    case kSetTextColor: s.textColour = dc_.Colour(r.U32()); break;
    case kSetBkColor: s.backColour = dc_.Colour(r.U32()); break;
    case kMoveToEx: dc_.MoveTo(Point32(r)); break;
    case kLineTo: dc_.LineTo(Point32(r)); break;
    case kExcludeClipRect: dc_.ExcludeClip(Rect32(r)); break;
    case kIntersectClipRect: dc_.IntersectClip(Rect32(r)); break;
    case kSaveDc: dc_.Save(); break;
    case kRestoreDc: dc_.Restore(r.I32()); break;
    case kSetWorldTransform: dc_.SetWorld(Xform(r)); break;
    case kModifyWorldTransform: {
      const QTransform x = Xform(r);
      // Mode 1 resets to identity, 3 applies x after the current transform and 4 replaces it;
      // other modes change nothing.
      switch (r.U32()) {
        case 1: dc_.SetWorld(QTransform()); break;
        case 2: dc_.SetWorld(x * s.world); break;  // the new transform first
        case 3: dc_.SetWorld(s.world * x); break;
        case 4: dc_.SetWorld(x); break;
        default: break;
      }
      break;
    }
    case kSelectObject:
    // A palette is selected through the same object table as pens, brushes and fonts.
    case kSelectPalette: dc_.SelectObject(r.U32()); break;
    case kDeleteObject: dc_.DeleteObject(r.U32()); break;
    case kCreatePen: {
      const quint32 index = r.U32();
      Pen pen;
      pen.style = int(r.U32());
      // The width is the x of a point whose y is skipped; a width of 0 makes a cosmetic pen.
      pen.width = std::abs(double(r.I32()));
      r.I32();
      pen.colour = dc_.Colour(r.U32());
      pen.cosmetic = pen.width == 0;
      dc_.PutObject(index, pen);
      break;
    }
    case kExtCreatePen: {
      const quint32 index = r.U32();
      const quint32 offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
      Pen pen;
      pen.style = int(r.U32());
      pen.width = r.U32();
      const quint32 brushStyle = r.U32();
      pen.colour = dc_.Colour(r.U32());
      r.U32();  // hatch
      const qsizetype entries = r.Count(r.U32(), 4);
      // A pen without PS_GEOMETRIC (0x10000) is cosmetic.
      pen.cosmetic = !(pen.style & 0x10000);
      if (brushStyle == 1) pen.style = (pen.style & ~0xf) | 5;  // a hollow brush: no line
      const double unit = std::max(1.0, pen.width);
      // Dash lengths become multiples of the width, each at least 1: width 4 with entries 8 and 4
      // gives 2 and 1.
      for (qsizetype i = 0; i < entries; ++i) pen.dashes.append(std::max(1.0, double(r.U32())) / unit);
      // An odd-length list is evened by repeating its last length, so [3] becomes [3, 3].
      if (pen.dashes.size() % 2) pen.dashes.append(pen.dashes.back());
      // BS_DIBPATTERN (5) and BS_DIBPATTERNPT (6) take the pen's bitmap as its pattern.
      if ((brushStyle == 5 || brushStyle == 6) && cbBmi > 0) {
        QImage pattern = Dib(r, 0, offBmi, cbBmi, offBits, cbBits);
        if (!pattern.isNull()) pen.pattern = std::make_shared<QImage>(std::move(pattern));
      }
      dc_.PutObject(index, pen);
      break;
    }
    case kCreateBrushIndirect: {
      const quint32 index = r.U32();
      Brush brush;
      brush.style = int(r.U32());
      brush.colour = dc_.Colour(r.U32());
      brush.hatch = int(r.U32());
      // Only solid (0), hollow (1) and hatched (2) are kept; other styles become solid.
      if (brush.style > 2) brush.style = 0;
      dc_.PutObject(index, brush);
      break;
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt: {
      const quint32 index = r.U32(), usage = r.U32();
      const quint32 offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
      Brush brush;
      QImage pattern = Dib(r, usage, offBmi, cbBmi, offBits, cbBits);
      // A bitmap that decodes to nothing gives a hollow brush; otherwise the brush takes style 5,
      // a pattern brush.
      brush.style = pattern.isNull() ? 1 : 5;
      if (!pattern.isNull()) brush.pattern = std::make_shared<QImage>(std::move(pattern));
      dc_.PutObject(index, brush);
      break;
    }
    case kExtCreateFontIndirectW: {
      const quint32 index = r.U32();
      Font font;
      font.height = r.I32();
      font.width = r.I32();
      font.escapement = r.I32();
      r.I32();  // orientation
      font.weight = r.I32();
      font.italic = r.Get<quint8>();
      font.underline = r.Get<quint8>();
      font.strikeOut = r.Get<quint8>();
      font.charset = r.Get<quint8>();
      // Out precision, clip precision, quality, and pitch and family.
      r.Skip(4);
      // The face name takes at most 32 UTF-16 units, and no more than the record holds, ending at
      // the first NUL.
      const qsizetype chars = std::min<qsizetype>(r.Left() / 2, 32);
      QString face;
      for (qsizetype i = 0; i < chars; ++i) {
        const char16_t c = r.U16();
        if (c == 0) break;
        face.append(QChar(c));
      }
      font.face = face;
      dc_.PutObject(index, font);
      break;
    }
    case kCreatePalette: {
      const quint32 index = r.U32();
      // The palette version is skipped; each entry is red, green, blue and a flags byte that is
      // ignored.
      r.U16();
      const qsizetype n = r.Count(r.U16(), 4);
      Palette palette;
      for (qsizetype i = 0; i < n; ++i) {
        const uchar* e = reinterpret_cast<const uchar*>(r.Take(4));
        palette.colours.append(qRgb(e[0], e[1], e[2]));
      }
      dc_.PutObject(index, palette);
      break;
    }
    case kAngleArc: {
      const QPointF centre = Point32(r);
      const double radius = r.U32();
      // The start angle is read first, and the sweep is read as the call's last argument.
      const double start = r.F32();
      dc_.AngleArc(centre, radius, start, r.F32());
      break;
    }
    case kEllipse:
    case kRectangle:
    case kRoundRect: {
      // Normalising lets a box given right to left or bottom to top still draw.
      const QRectF box = Rect32(r).normalized();
      QPainterPath path;
      if (type == kEllipse) {
        path.addEllipse(box);
      } else if (type == kRectangle) {
        path.addRect(box);
      } else {
        const double w = r.I32();
        const double h = r.I32();
        // The record gives the corner ellipse's width and height while Qt takes radii, so 20 by 10
        // becomes 10 and 5.
        path.addRoundedRect(box, std::abs(w) / 2, std::abs(h) / 2);
      }
      dc_.Shape(path, true, true);
      break;
    }
    case kArc:
    case kChord:
    case kPie:
    case kArcTo: {
      // A bounding box, then the start and end radial points.
      const QRectF box = Rect32(r);
      const QPointF start = Point32(r);
      const QPointF end = Point32(r);
      using Kind = DeviceContext::ArcKind;
      dc_.Arc(box, start, end, type == kArc ? Kind::Arc : type == kChord ? Kind::Chord : type == kPie ? Kind::Pie : Kind::ArcTo);
      break;
    }
    // AD_CLOCKWISE is 2; any other value means counter-clockwise.
    case kSetArcDirection: s.clockwise = r.U32() == 2; break;
    case kSetMiterLimit: s.miterLimit = r.U32(); break;
    case kBeginPath: dc_.BeginPath(); break;
    case kEndPath: dc_.EndPath(); break;
    case kCloseFigure: dc_.CloseFigure(); break;
    case kFillPath: dc_.DrawPath(true, false); break;
    case kStrokeAndFillPath: dc_.DrawPath(true, true); break;
    case kStrokePath: dc_.DrawPath(false, true); break;
    case kSelectClipPath: dc_.ClipToPath(int(r.U32())); break;
    case kAbortPath: dc_.AbortPath(); break;
    case kExtSelectClipRgn: {
      const quint32 size = r.U32();
      const int mode = int(r.U32());
      // An empty region matters only with RGN_COPY (5), which removes clipping.
      if (size == 0) {
        if (mode == 5) dc_.ResetClip();
        break;
      }
      // RGNDATA's header is 32 bytes (size, type, count, region size, bounds), and the whole
      // region must fit in what is left.
      if (size < 32 || size > quint32(r.Left())) throw Damaged();
      r.Skip(8);
      const quint32 count = r.U32();
      r.Skip(4 + 16);
      const qsizetype n = r.Count(count, 16);
      std::vector<QRectF> rects;
      rects.reserve(size_t(n));
      // The rectangles are in device units and go through deviceToPicture only, not through the
      // world transform.
      for (qsizetype i = 0; i < n; ++i) rects.push_back(dc_.setup().deviceToPicture.mapRect(Rect32(r).normalized()));
      dc_.CombineClip(dc_.RegionOfRects(rects), mode);
      break;
    }
    case kBitBlt:
    case kStretchBlt:
    case kAlphaBlend: {
      // Bounds are skipped; then come the destination corner and size, the raster operation or
      // blend function, and the source corner.
      r.Skip(16);
      const QPointF at = Point32(r);
      const QSizeF size = Size32(r);
      const quint32 rop = r.U32();
      const QPointF sourceAt = Point32(r);
      r.Skip(24 + 4);  // the source's transform and background
      const quint32 usage = r.U32(), offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
      QSizeF sourceSize = size;
      // StretchBlt and AlphaBlend give the source size after the bitmap fields, while BitBlt's
      // source is as large as its destination.
      if (type != kBitBlt) sourceSize = Size32(r);
      const QRectF destination(at, size);
      // Without a source bitmap, the operation uses only pattern and destination; an AlphaBlend
      // with nothing to blend draws nothing.
      if (cbBmi == 0) {
        if (type != kAlphaBlend) dc_.PatternBlit(destination, rop);
        break;
      }
      if (type == kAlphaBlend) {
        // For AlphaBlend, the rop field holds BLENDFUNCTION: bits 16 to 23 are the constant alpha
        // and bit 24 is AC_SRC_ALPHA.
        const bool perPixel = (rop >> 24) & 1;  // AC_SRC_ALPHA
        dc_.AlphaBlit(Dib(r, usage, offBmi, cbBmi, offBits, cbBits, perPixel), QRectF(sourceAt, sourceSize),
                      destination, int((rop >> 16) & 0xff));
      } else {
        dc_.Blit(Dib(r, usage, offBmi, cbBmi, offBits, cbBits), QRectF(sourceAt, sourceSize), destination, rop);
      }
      break;
    }
    case kStretchDiBits:
    case kSetDiBitsToDevice: {
      r.Skip(16);
      const QPointF at = Point32(r);
      const QPointF sourceAt = Point32(r);
      const QSizeF sourceSize = Size32(r);
      // SetDIBitsToDevice's start scan and scan count are not read; it copies with SRCCOPY at the
      // source's size.
      const quint32 offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32(), usage = r.U32();
      quint32 rop = 0x00CC0020;
      QSizeF size = sourceSize;
      if (type == kStretchDiBits) {
        rop = r.U32();
        size = Size32(r);
      }
      if (cbBmi == 0) {
        dc_.PatternBlit(QRectF(at, size), rop);
        break;
      }
      QImage image = Dib(r, usage, offBmi, cbBmi, offBits, cbBits);
      // The source rectangle of a bottom-up bitmap counts from its last row.
      const bool bottomUp = cbBmi >= 12 && qFromLittleEndian<qint32>(Block(r, offBmi, 12) + 8) > 0 &&
                            qFromLittleEndian<quint32>(Block(r, offBmi, 4)) != 12;
      QPointF from = sourceAt;
      // DecodeDib returns the top row first, so a source of height 20 at y 10 in a 100-row
      // bottom-up bitmap starts at row 100 - 10 - 20 = 70.
      if (bottomUp && !image.isNull()) from.setY(image.height() - sourceAt.y() - sourceSize.height());
      dc_.Blit(image, QRectF(from, sourceSize), QRectF(at, size), rop);
      break;
    }
    case kExtTextOutA:
    case kExtTextOutW: TextRecord(r, type == kExtTextOutW); break;
    case kSmallTextOut: {
      const QPointF at = Point32(r);
      const quint32 chars = r.U32(), options = r.U32();
      r.Skip(12);
      QRectF rect;
      // ETO_NO_RECT (0x100) leaves the rectangle out of the record.
      const bool hasRect = !(options & 0x100);
      if (hasRect) rect = Rect32(r);
      // ETO_SMALL_CHARS (0x200) gives one byte a character, taken as the code unit of the same
      // value without a code page.
      const bool narrow = options & 0x200;
      const qsizetype n = r.Count(chars, narrow ? 1 : 2);
      const char* text = r.Take(n * (narrow ? 1 : 2));
      QString decoded;
      for (qsizetype i = 0; i < n; ++i) {
        decoded.append(QChar(narrow ? char16_t(uchar(text[i])) : qFromLittleEndian<quint16>(text + 2 * i)));
      }
      dc_.Text(at, decoded, {}, options, hasRect ? &rect : nullptr);
      break;
    }
    default: break;  // GDI comments (and the EMF+ records in them) and the rest: skipped by their length
  }
}

}  // namespace

namespace {

// The header fields that sizing and playing need, read by ReadHeader.
struct EmfHeader {
  quint32 size = 0;  // where the records start
  quint16 handles = 0;
  qint64 left = 0, top = 0, right = 0, bottom = 0;  // the frame, in hundredths of a millimetre
  qint64 deviceX = 0, deviceY = 0, millimetresX = 0, millimetresY = 0;
  double sizeX = 0, sizeY = 0, unit = 1;  // the device's size, in millimetres or, when given, micrometres
  qint64 width = 0, height = 0;  // the picture's pixels at 96 dpi
};

EmfHeader ReadHeader(const QByteArray& bytes) {
  Reader file(bytes.constData(), bytes.size());
  // A short file, a wrong first record, a misaligned or overlong header and a missing signature
  // all fail as damage in record 1.
  if (bytes.size() < kHeaderSize) FailDamaged(1);
  EmfHeader header;
  const quint32 type = file.U32();
  header.size = file.U32();
  if (type != kHeader || header.size < kHeaderSize || header.size % 4 || header.size > quint32(bytes.size())) FailDamaged(1);
  file.Skip(16);  // bounds in device pixels
  header.left = file.I32();
  header.top = file.I32();
  header.right = file.I32();
  header.bottom = file.I32();
  if (file.U32() != kSignature) FailDamaged(1);
  // Version, total bytes and record count are skipped here; the reserved, description and palette
  // fields after the handle count are skipped next.
  file.Skip(12);
  header.handles = file.U16();
  file.Skip(14);
  header.deviceX = file.I32();
  header.deviceY = file.I32();
  header.millimetresX = file.I32();
  header.millimetresY = file.I32();
  // The reference device must have a positive size both in pixels and in millimetres, since
  // Density divides by the latter.
  if (header.deviceX <= 0 || header.deviceY <= 0 || header.millimetresX <= 0 || header.millimetresY <= 0) FailDamaged(1);
  // A newer header gives the device's size in micrometres as well, which rounds far less.
  header.sizeX = double(header.millimetresX);
  header.sizeY = double(header.millimetresY);
  if (header.size >= kHeaderWithMicrometres) {
    file.Seek(kMicrometresAt);
    const qint64 micrometresX = file.I32();
    const qint64 micrometresY = file.I32();
    // A zero or negative micrometre size keeps the millimetre one.
    if (micrometresX > 0 && micrometresY > 0) {
      header.sizeX = micrometresX / 1000.0;
      header.sizeY = micrometresY / 1000.0;
      header.unit = 0.001;
    }
  }

  // The frame in hundredths of a millimetre becomes pixels at 96 dpi, so a frame 2540 wide is 96
  // pixels; abs lets the frame run in either direction.
  header.width = std::llround(std::abs(double(header.right - header.left)) * 96 / 2540);
  header.height = std::llround(std::abs(double(header.bottom - header.top)) * 96 / 2540);
  // Too large a picture throws a Failure with its own cause rather than being reported as damage.
  if (!PictureSizeAllowed(header.width, header.height)) throw Failure{TooLargeCause(header.width, header.height)};
  return header;
}

}  // namespace

// Only the header is read; the records are not walked.
QSize EmfSize(const QByteArray& bytes) {
  const EmfHeader header = ReadHeader(bytes);
  return CheckedSize(QSize(int(header.width), int(header.height)));
}

QImage PlayEmf(const QByteArray& bytes) {
  Reader file(bytes.constData(), bytes.size());
  const EmfHeader header = ReadHeader(bytes);
  // Every record's length is checked before anything is drawn.
  auto walk = [&](const std::function<void(qint64 number, qsizetype pos, qsizetype length, quint32 type)>& each) {
    // Numbers start at 2 because the header is record 1, so a failure names records in file order.
    qint64 number = 2;
    for (qsizetype pos = header.size; pos < bytes.size(); ++number) {
      if (bytes.size() - pos < 8) FailDamaged(number);
      file.Seek(pos);
      const quint32 recordType = file.U32(), length = file.U32();
      // A record must hold its type and size, be a multiple of 4 and fit in what is left.
      if (length < 8 || length % 4 || length > bytes.size() - pos) FailDamaged(number);
      // EMR_EOF ends the walk and anything after it is ignored; running out of bytes without it
      // ends the walk too.
      if (recordType == kEof) break;
      each(number, pos, qsizetype(length), recordType);
      pos += length;
    }
  };
  // This first pass only checks lengths, so a damaged file fails before Paint starts.
  walk([](qint64, qsizetype, qsizetype, quint32) {});

  // Reference device pixels to hundredths of a millimetre, then from the frame's corner to picture pixels.
  DeviceSetup setup;
  setup.pixelsPerMmX = Density(header.deviceX, header.sizeX, header.unit);
  setup.pixelsPerMmY = Density(header.deviceY, header.sizeY, header.unit);
  const double scale = 96.0 / 2540;
  // Device pixels become millimetres, then hundredths of a millimetre, then picture pixels,
  // shifted by the frame's top-left corner. At 96 dpi, 100 / 3.7795 * 96 / 2540 = 1, so one device
  // pixel is one picture pixel, and a frame left of 1000 shifts everything by 37.8 pixels.
  setup.deviceToPicture = QTransform(100 / setup.pixelsPerMmX * scale, 0, 0, 100 / setup.pixelsPerMmY * scale,
                                     -double(std::min(header.left, header.right)) * scale, -double(std::min(header.top, header.bottom)) * scale);
  setup.picture = QSize(int(header.width), int(header.height));
  return Paint(setup.picture, [&](QPainter& painter) {
    // The object table gets at least one slot even when the header counts no handles.
    EmfPlayer player(painter, setup, std::max<qsizetype>(header.handles, 1));
    walk([&](qint64 number, qsizetype pos, qsizetype length, quint32 recordType) {
      Reader r(bytes.constData() + pos, length);
      // Play receives the record past its type and size, while Block offsets still count from the
      // record's start.
      r.Skip(8);
      try {
        player.Play(recordType, r);
      } catch (const Damaged&) {
        FailDamaged(number);
      }
    });
    return player.UsedDestination();
  });
}

}  // namespace picture::metafile
