#include "picture/metafile_dc.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>


namespace picture::metafile {
namespace {

// Pen style fields.
constexpr int kPenStyleMask = 0x0f, kPenNull = 5, kPenUserStyle = 7;
constexpr int kCapMask = 0x0f00, kCapSquare = 0x100, kCapFlat = 0x200;
constexpr int kJoinMask = 0xf000, kJoinBevel = 0x1000, kJoinMiter = 0x2000;
// Brush styles.
constexpr int kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2;
// Text alignment and ExtTextOut options.
constexpr quint32 kAlignUpdate = 1, kAlignRight = 2, kAlignCentre = 6, kAlignBottom = 8, kAlignBaseline = 24;
constexpr quint32 kTextOpaque = 2, kTextClipped = 4;
// A saved-state stack deeper than any drawing program writes is refused, so that memory stays bounded.
constexpr size_t kMaxSavedStates = 4096;
// A clip of more rectangles than this is not made more complex: each operation on a region costs its
// size, and real files clip to a few rectangles.
constexpr int kMaxClipRects = 1024;
// A pen or font larger than this many times the picture's size covers all of it where it reaches: larger
// sizes are drawn at this one, so that a hostile size costs no more than a large one.
constexpr double kMaxSizePerPicture = 4;

Qt::BrushStyle HatchOf(int hatch) {
  switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
  }
}

const char* EncodingOf(int charset) {
  switch (charset) {
    case 77: return "macintosh";
    case 128: return "Shift_JIS";
    case 129: return "windows-949";
    case 134: return "GBK";
    case 136: return "Big5";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 163: return "windows-1258";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 222: return "windows-874";
    case 238: return "windows-1250";
    case 255: return "IBM437";
    default: return "windows-1252";
  }
}

bool IsFinite(const QRectF& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

double Limit(double size, QSize picture) {
  return std::min(size, kMaxSizePerPicture * (picture.width() + picture.height() + 1));
}

}  // namespace

DeviceContext::DeviceContext(QPainter& painter, const DeviceSetup& setup) : painter_(painter), setup_(setup) {
  painter_.setRenderHint(QPainter::TextAntialiasing);
}

void DeviceContext::AddObject(Object object) {
  size_t slot = firstUnused_;
  if (!freed_.empty()) {
    slot = freed_.top();
    freed_.pop();
  } else {
    ++firstUnused_;
  }
  // A table too small for its objects is grown rather than refused: the count in the header is a hint.
  if (slot >= objects_.size()) objects_.resize(slot + 1);
  objects_[slot] = std::move(object);
}

void DeviceContext::PutObject(quint32 index, Object object) {
  if (index == 0 || index >= objects_.size()) throw Damaged();
  objects_[index] = std::move(object);
}

void DeviceContext::SelectObject(quint32 index) {
  if (index & 0x80000000u) return SelectStock(index & 0x7fffffffu);
  if (index >= objects_.size()) throw Damaged();
  if (!objects_[index]) return;  // deleted or never made: the selection stays, as GDI does
  const Object& o = *objects_[index];
  if (auto pen = std::get_if<Pen>(&o)) s_.pen = *pen;
  if (auto brush = std::get_if<Brush>(&o)) s_.brush = *brush;
  if (auto font = std::get_if<Font>(&o)) s_.font = *font;
  if (auto palette = std::get_if<Palette>(&o)) s_.palette = std::make_shared<const Palette>(*palette);
}

void DeviceContext::SelectStock(quint32 index) {
  const int greys[] = {255, 192, 128, 64, 0};
  if (index <= 4) {
    s_.brush = Brush{kBrushSolid, QColor(greys[index], greys[index], greys[index]), 0, nullptr};
  } else if (index == 5) {
    s_.brush = Brush{kBrushNull, Qt::white, 0, nullptr};
  } else if (index == 6 || index == 7 || index == 19) {
    s_.pen = Pen{};
    s_.pen.colour = index == 6 ? Qt::white : Qt::black;
  } else if (index == 8) {
    s_.pen = Pen{};
    s_.pen.style = kPenNull;
  } else if (index == 18) {
    s_.brush = Brush{};
  } else if ((index >= 10 && index <= 14) || index == 16 || index == 17) {
    s_.font = Font{};
    s_.font.height = -13;
    s_.font.weight = index == 13 ? 700 : 400;
    const bool fixed = index == 10 || index == 11 || index == 16;
    s_.font.face = fixed ? QStringLiteral("Courier New") : QStringLiteral("MS Sans Serif");
  } else if (index == 15) {
    s_.palette.reset();
  }
  // Other numbers name no stock object: the selection stays.
}

void DeviceContext::DeleteObject(quint32 index) {
  if (index & 0x80000000u) return;  // stock objects are never deleted
  if (index >= objects_.size()) throw Damaged();
  if (objects_[index] && index < firstUnused_) freed_.push(index);
  objects_[index].reset();
}

quint32 DeviceContext::ColourRef(quint32 ref) const {
  if ((ref >> 24) == 1) {
    const quint32 i = ref & 0xffff;
    if (s_.palette && i < quint32(s_.palette->colours.size())) {
      const QRgb c = s_.palette->colours[i];
      return quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16;
    }
    return 0;
  }
  return ref & 0xffffff;
}

void DeviceContext::SetMapMode(int mode) {
  if (mode >= kText && mode <= kAnisotropic) s_.mapMode = mode;
}

void DeviceContext::SetWindowExt(QSizeF e) {
  if (e.width() != 0 && e.height() != 0) s_.windowExt = e;
}

void DeviceContext::SetViewportExt(QSizeF e) {
  if (e.width() != 0 && e.height() != 0) s_.viewportExt = e;
}

void DeviceContext::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetWindowExt({s_.windowExt.width() * xNum / xDenom, s_.windowExt.height() * yNum / yDenom});
}

void DeviceContext::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetViewportExt({s_.viewportExt.width() * xNum / xDenom, s_.viewportExt.height() * yNum / yDenom});
}

QTransform DeviceContext::ToPicture() const {
  double sx = 1, sy = 1;
  const double units[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};  // millimetres per unit
  switch (s_.mapMode) {
    case kLoMetric:
    case kHiMetric:
    case kLoEnglish:
    case kHiEnglish:
    case kTwips:
      sx = units[s_.mapMode] * setup_.pixelsPerMmX;
      sy = -units[s_.mapMode] * setup_.pixelsPerMmY;
      break;
    case kText:
      if (!setup_.textModeScales) break;
      [[fallthrough]];
    case kAnisotropic:
      sx = s_.viewportExt.width() / s_.windowExt.width();
      sy = s_.viewportExt.height() / s_.windowExt.height();
      break;
    case kIsotropic: {
      sx = s_.viewportExt.width() / s_.windowExt.width();
      sy = s_.viewportExt.height() / s_.windowExt.height();
      const double scale = std::min(std::abs(sx), std::abs(sy));
      sx = std::copysign(scale, sx);
      sy = std::copysign(scale, sy);
      break;
    }
  }
  const QTransform page(sx, 0, 0, sy, s_.viewportOrg.x() - s_.windowOrg.x() * sx,
                        s_.viewportOrg.y() - s_.windowOrg.y() * sy);
  return s_.world * page * setup_.deviceToPicture;
}

double DeviceContext::ScaleX() const {
  const QTransform t = ToPicture();
  return std::hypot(t.m11(), t.m12());
}

double DeviceContext::ScaleY() const {
  const QTransform t = ToPicture();
  return std::hypot(t.m21(), t.m22());
}

void DeviceContext::Save() {
  if (saved_.size() < kMaxSavedStates) saved_.push_back(s_);
}

void DeviceContext::Restore(int which) {
  // Negative: that many states back; positive: the state of that number. Others fail, as in GDI.
  qsizetype target = which < 0 ? qsizetype(saved_.size()) + which : qsizetype(which) - 1;
  if (which == 0 || target < 0 || target >= qsizetype(saved_.size())) return;
  s_ = saved_[size_t(target)];
  saved_.resize(size_t(target));
  clipDirty_ = true;
}

void DeviceContext::IntersectClip(const QRectF& logical) { ClipToLogicalRect(logical, 1); }

void DeviceContext::ExcludeClip(const QRectF& logical) { ClipToLogicalRect(logical, 4); }

QRect DeviceContext::PixelRect(const QRectF& picture) const {
  // Bounded to just beyond the picture first, so that any coordinate fits an int.
  const QRectF r = picture.normalized().intersected(QRectF(-2, -2, setup_.picture.width() + 4, setup_.picture.height() + 4));
  if (r.isEmpty()) return {};
  return QRect(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
               QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1));
}

void DeviceContext::ClipToLogicalRect(const QRectF& logical, int mode) {
  const QTransform t = ToPicture();
  if (t.type() <= QTransform::TxScale) {
    const QRectF picture = t.mapRect(logical.normalized());
    if (!IsFinite(picture)) return;
    return CombineClip(QRegion(PixelRect(picture)), mode);
  }
  QPainterPath rect;
  rect.addRect(logical.normalized());
  CombineClip(RegionOf(t.map(rect)), mode);
}

QRegion DeviceContext::RegionOf(const QPainterPath& picture) const {
  if (!IsFinite(picture.boundingRect())) return {};
  // Clipped to the picture first: a polygon's region costs its height in pixels.
  QPainterPath whole;
  whole.addRect(QRectF(-1, -1, setup_.picture.width() + 2, setup_.picture.height() + 2));
  QRegion region;
  for (const QPolygonF& polygon : picture.intersected(whole).toFillPolygons()) {
    region += QRegion(polygon.toPolygon(), picture.fillRule());
  }
  return region;
}

QRegion DeviceContext::RegionOfRects(const std::vector<QRectF>& picture) const {
  // United in pairs, so that n rectangles cost n log n rather than n squared.
  std::vector<QRegion> regions;
  for (const QRectF& r : picture) {
    if (IsFinite(r)) regions.emplace_back(PixelRect(r));
  }
  while (regions.size() > 1) {
    std::vector<QRegion> next;
    for (size_t i = 0; i + 1 < regions.size(); i += 2) next.push_back(regions[i] | regions[i + 1]);
    if (regions.size() % 2) next.push_back(regions.back());
    regions.swap(next);
  }
  return regions.empty() ? QRegion() : regions.front();
}

void DeviceContext::CombineClip(const QRegion& picture, int mode) {
  const QRegion base = s_.clip ? *s_.clip : QRegion(QRect(QPoint(0, 0), setup_.picture));
  QRegion result;
  switch (mode) {
    case 1: result = base & picture; break;
    case 2:
      if (!s_.clip) return;
      result = base | picture;
      break;
    case 3: result = base ^ picture; break;
    case 4: result = base - picture; break;
    case 5: result = picture; break;
    default: return;
  }
  if (result.rectCount() > kMaxClipRects && result.rectCount() > base.rectCount()) return;
  s_.clip = result;
  clipDirty_ = true;
}

void DeviceContext::ResetClip() {
  s_.clip.reset();
  clipDirty_ = true;
}

void DeviceContext::Prepare() {
  painter_.resetTransform();
  if (clipDirty_) {
    if (s_.clip) {
      painter_.setClipRegion(*s_.clip);
    } else {
      painter_.setClipping(false);
    }
    clipDirty_ = false;
  }
}

// The binary raster operation of the pen and brush as Qt's composition mode; false draws nothing.
bool DeviceContext::SetRop2() {
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  switch (s_.rop2) {
    case 2: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case 3: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case 4: mode = QPainter::RasterOp_NotSource; break;
    case 5: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case 6: mode = QPainter::RasterOp_NotDestination; break;
    case 7: mode = QPainter::RasterOp_SourceXorDestination; break;
    case 8: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case 9: mode = QPainter::RasterOp_SourceAndDestination; break;
    case 10: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case 11: return false;  // R2_NOP
    case 12: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case 14: mode = QPainter::RasterOp_SourceOrNotDestination; break;
    case 15: mode = QPainter::RasterOp_SourceOrDestination; break;
    default: break;  // R2_COPYPEN; black and white are drawn as colours below
  }
  if (mode != QPainter::CompositionMode_SourceOver) usedDestination_ = true;
  painter_.setCompositionMode(mode);
  // Smooth edges blend with the page; an operation that reads the page keeps whole pixels, as GDI's.
  painter_.setRenderHint(QPainter::Antialiasing, mode == QPainter::CompositionMode_SourceOver);
  return true;
}

void DeviceContext::KeepSmoothAffordable(const QRectF& reach) {
  // Qt's smoothing rasterizer takes time with a shape's whole size, also where the picture ends: a line
  // a billion pixels long, or a pen a million pixels wide, took minutes. What reaches that far shows
  // here only as a straight edge or a flood, and is drawn with whole pixels.
  const double margin = std::max(setup_.picture.width(), setup_.picture.height());
  const QRectF near = QRectF(QPointF(0, 0), QSizeF(setup_.picture)).adjusted(-margin, -margin, margin, margin);
  if (!near.contains(reach)) painter_.setRenderHint(QPainter::Antialiasing, false);
}

QPen DeviceContext::DevicePen() const {
  const Pen& p = s_.pen;
  const int style = p.style & kPenStyleMask;
  if (style == kPenNull) return Qt::NoPen;
  QColor colour = p.colour;
  if (s_.rop2 == 1) colour = Qt::black;
  if (s_.rop2 == 16) colour = Qt::white;
  const double width = p.cosmetic || p.width <= 0 ? 1 : std::max(1.0, Limit(p.width * ScaleX(), setup_.picture));
  QPen pen(colour, width);
  if (p.pattern) pen.setBrush(QBrush(*p.pattern));
  switch (p.style & kCapMask) {
    case kCapSquare: pen.setCapStyle(Qt::SquareCap); break;
    case kCapFlat: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
  }
  switch (p.style & kJoinMask) {
    case kJoinBevel: pen.setJoinStyle(Qt::BevelJoin); break;
    case kJoinMiter:
      pen.setJoinStyle(Qt::MiterJoin);
      pen.setMiterLimit(s_.miterLimit / 2);  // Qt counts from the join point, in widths
      break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
  }
  switch (style) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2:
    case 8: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case kPenUserStyle:
      if (!p.dashes.isEmpty()) pen.setDashPattern(p.dashes);
      break;
    default: break;
  }
  return pen;
}

void DeviceContext::FillPicture(const QPainterPath& picture) {
  const Brush& b = s_.brush;
  if (b.style == kBrushNull || !IsFinite(picture.controlPointRect())) return;
  Prepare();
  if (!SetRop2()) return;
  QBrush brush;
  if (b.pattern) {
    brush = QBrush(*b.pattern);
  } else if (b.style == kBrushHatched) {
    brush = QBrush(b.colour, HatchOf(b.hatch));
    painter_.setBackgroundMode(s_.opaqueBack ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(s_.backColour);
  } else {
    brush = QBrush(b.colour);
  }
  if (s_.rop2 == 1) brush = QBrush(Qt::black);
  if (s_.rop2 == 16) brush = QBrush(Qt::white);
  KeepSmoothAffordable(picture.controlPointRect());
  painter_.fillPath(picture, brush);
  painter_.setBackgroundMode(Qt::TransparentMode);
}

void DeviceContext::StrokePicture(const QPainterPath& picture) {
  const QPen pen = DevicePen();
  if (pen.style() == Qt::NoPen || !IsFinite(picture.controlPointRect())) return;
  Prepare();
  if (!SetRop2()) return;
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  // A mitred corner reaches out to the miter limit times the pen's half width.
  const double reach = pen.widthF() * std::max(1.0, pen.miterLimit());
  KeepSmoothAffordable(picture.controlPointRect().adjusted(-reach, -reach, reach, reach));
  // A line one pixel wide covers the pixels GDI lights, through their centres, rather than half of two rows.
  painter_.drawPath(pen.widthF() <= 1 ? picture.translated(0.5, 0.5) : picture);
}

void DeviceContext::EnsurePathAt(QPointF picturePoint) {
  if (path_.elementCount() == 0 || path_.currentPosition() != picturePoint) path_.moveTo(picturePoint);
}

void DeviceContext::ContinuePath(const QPainterPath& logical) {
  const QPainterPath picture = Mapped(logical);
  EnsurePathAt(picture.elementAt(0));
  path_.connectPath(picture);
}

void DeviceContext::Shape(const QPainterPath& logical, bool fill, bool stroke) {
  QPainterPath picture = Mapped(logical);
  if (inPath_) return path_.addPath(picture);
  picture.setFillRule(s_.winding ? Qt::WindingFill : Qt::OddEvenFill);
  if (fill) FillPicture(picture);
  if (stroke) StrokePicture(picture);
}

void DeviceContext::Line(const QList<QPointF>& logical) {
  if (logical.size() < 2) return;
  QPainterPath path(logical.front());
  for (qsizetype i = 1; i < logical.size(); ++i) path.lineTo(logical[i]);
  Shape(path, false, true);
}

void DeviceContext::MoveTo(QPointF p) {
  s_.position = p;
  if (inPath_) path_.moveTo(ToPicture().map(p));
}

void DeviceContext::LineTo(QPointF p) { PolylineTo({p}); }

void DeviceContext::PolylineTo(const QList<QPointF>& logical) {
  if (logical.isEmpty()) return;
  if (inPath_) {
    const QTransform t = ToPicture();
    EnsurePathAt(t.map(s_.position));
    for (QPointF p : logical) path_.lineTo(t.map(p));
  } else {
    QList<QPointF> line{s_.position};
    line.append(logical);
    Line(line);
  }
  s_.position = logical.back();
}

void DeviceContext::BezierTo(const QList<QPointF>& logical) {
  const qsizetype n = logical.size() / 3 * 3;
  if (n == 0) return;
  QPainterPath path(s_.position);
  for (qsizetype i = 0; i < n; i += 3) path.cubicTo(logical[i], logical[i + 1], logical[i + 2]);
  s_.position = logical[n - 1];
  if (inPath_) {
    ContinuePath(path);
  } else {
    Shape(path, false, true);
  }
}

void DeviceContext::Pixel(QPointF p, QColor colour) {
  if (inPath_) return;
  const QPointF at = ToPicture().map(p);
  Prepare();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), colour);
}

void DeviceContext::Arc(QRectF box, QPointF start, QPointF end, ArcKind kind) {
  box = box.normalized();
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  if (rx <= 0 || ry <= 0) return;
  // The angles of the radials, measured as on an ellipse squeezed to a circle, which is how Qt's arcs count.
  const double a1 = std::atan2(-(start.y() - c.y()) / ry, (start.x() - c.x()) / rx) * 180 / M_PI;
  const double a2 = std::atan2(-(end.y() - c.y()) / ry, (end.x() - c.x()) / rx) * 180 / M_PI;
  double sweep = std::fmod(a2 - a1 + 720, 360);
  if (s_.clockwise) sweep = sweep - 360;
  if (sweep == 0) sweep = s_.clockwise ? -360 : 360;
  QPainterPath path;
  if (kind == ArcKind::Pie) {
    path.moveTo(c);
  } else if (kind == ArcKind::ArcTo) {
    path.moveTo(s_.position);
    QPainterPath probe;
    probe.arcMoveTo(box, a1);
    path.lineTo(probe.currentPosition());
  } else {
    path.arcMoveTo(box, a1);
  }
  path.arcTo(box, a1, sweep);
  if (kind == ArcKind::Pie || kind == ArcKind::Chord) path.closeSubpath();
  if (kind == ArcKind::ArcTo) {
    s_.position = path.currentPosition();
    if (inPath_) {
      ContinuePath(path);
      return;
    }
  }
  const bool closed = kind == ArcKind::Pie || kind == ArcKind::Chord;
  Shape(path, closed, true);
}

void DeviceContext::AngleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) throw Damaged();
  sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);  // more turns draw nothing new
  QPainterPath path(s_.position);
  QPainterPath probe;
  probe.arcMoveTo(box, startDegrees);
  path.lineTo(probe.currentPosition());
  path.arcTo(box, startDegrees, sweepDegrees);
  s_.position = path.currentPosition();
  if (inPath_) {
    ContinuePath(path);
  } else {
    Shape(path, false, true);
  }
}

void DeviceContext::BeginPath() {
  path_ = QPainterPath();
  inPath_ = true;
}

void DeviceContext::AbortPath() {
  path_ = QPainterPath();
  inPath_ = false;
}

void DeviceContext::CloseFigure() {
  if (inPath_) path_.closeSubpath();
}

void DeviceContext::DrawPath(bool fill, bool stroke) {
  if (inPath_) return;  // GDI refuses to draw an open bracket
  QPainterPath path = path_;
  path.setFillRule(s_.winding ? Qt::WindingFill : Qt::OddEvenFill);
  if (fill) {
    path.closeSubpath();
    FillPicture(path);
  }
  if (stroke) StrokePicture(path);
  path_ = QPainterPath();
}

void DeviceContext::ClipToPath(int mode) {
  if (inPath_) return;
  QPainterPath path = path_;
  path.setFillRule(s_.winding ? Qt::WindingFill : Qt::OddEvenFill);
  CombineClip(RegionOf(path), mode);
  path_ = QPainterPath();
}

QString DeviceContext::DecodeText(const QByteArray& bytes) const {
  if (s_.font.charset == 2) return QString::fromLatin1(bytes);  // symbol fonts: the codes as they are
  QStringDecoder decoder(EncodingOf(s_.font.charset));
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

QFont DeviceContext::DeviceFont() const {
  const Font& f = s_.font;
  const double scale = ScaleY();
  QFont font(f.face.isEmpty() ? QStringLiteral("MS Sans Serif") : f.face);
  font.setPixelSize(100);
  font.setBold(f.weight >= 600);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  if (f.weight > 0) font.setWeight(QFont::Weight(std::clamp(f.weight, 1, 1000)));
  font.setStrikeOut(f.strikeOut);
  // A positive height is the cell (ascent and descent), a negative one the character height.
  double height = f.height == 0 ? 16 : std::abs(double(f.height)) * scale;
  if (f.height > 0) {
    const QFontMetricsF metrics(font);
    if (metrics.height() > 0) height = height * 100 / metrics.height();
  }
  if (!std::isfinite(height)) height = 16;  // a transform run out of range
  height = std::clamp(Limit(height, setup_.picture), 1.0, 1e6);
  font.setPixelSize(std::max(1, int(std::lround(height))));
  return font;
}

void DeviceContext::Text(QPointF reference, const QString& text, const std::vector<double>& dx, quint32 options,
                         const QRectF* rect) {
  const QTransform t = ToPicture();
  const bool update = s_.textAlign & kAlignUpdate;
  const QPointF origin = t.map(update ? s_.position : reference);
  if (!IsFinite(QRectF(origin, QSizeF(0, 0)))) return;
  const QFont font = DeviceFont();
  const QFontMetricsF metrics(font);
  // Advances along the baseline in picture pixels: the file's own, or the font's.
  std::vector<double> advances;
  double width = 0;
  if (!dx.empty()) {
    const double sx = ScaleX();
    for (double d : dx) {
      advances.push_back(width);
      width += d * sx;
    }
  } else {
    width = metrics.horizontalAdvance(text);
  }
  double x = 0;
  const quint32 horizontal = s_.textAlign & kAlignCentre;
  if (horizontal == kAlignCentre) x = -width / 2;
  else if (horizontal == kAlignRight) x = -width;
  double y = metrics.ascent();
  if ((s_.textAlign & kAlignBaseline) == kAlignBaseline) y = 0;
  else if (s_.textAlign & kAlignBottom) y = -metrics.descent();
  // Escapement turns counter-clockwise on the page; a rotated world turns the text with it.
  const double angle = -s_.font.escapement / 10.0 + std::atan2(s_.world.m12(), s_.world.m11()) * 180 / M_PI;
  const QTransform place = QTransform::fromTranslate(origin.x(), origin.y()).rotate(angle);
  const qsizetype characters = std::min<qsizetype>(text.size(), qsizetype(advances.size()));

  if (inPath_) {
    // Outlined or filled text: the glyphs' outlines join the path.
    QPainterPath glyphs;
    if (advances.empty()) glyphs.addText(QPointF(x, y), font, text);
    for (qsizetype i = 0; i < characters; ++i) glyphs.addText(QPointF(x + advances[size_t(i)], y), font, QString(text[i]));
    path_.addPath(place.map(glyphs));
  } else {
    Prepare();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.save();
    // The boxes behind the text cover whole pixels, as GDI's, so that runs side by side show no seam.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    if (rect && (options & (kTextOpaque | kTextClipped))) {
      QPainterPath box;
      box.addRect(rect->normalized());
      const QPainterPath picture = t.map(box);
      if (options & kTextOpaque) painter_.fillPath(picture, s_.backColour);
      if (options & kTextClipped) painter_.setClipPath(picture, Qt::IntersectClip);
    }
    painter_.setTransform(place);
    if (s_.opaqueBack) {
      painter_.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.ascent() + metrics.descent()), s_.backColour);
    }
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setFont(font);
    painter_.setPen(s_.textColour);
    if (advances.empty()) painter_.drawText(QPointF(x, y), text);
    for (qsizetype i = 0; i < characters; ++i) painter_.drawText(QPointF(x + advances[size_t(i)], y), QString(text[i]));
    painter_.restore();
  }
  if (update) {
    const double along = horizontal == kAlignCentre ? 0 : horizontal == kAlignRight ? -width : width;
    s_.position = t.inverted().map(place.map(QPointF(along, 0)));
  }
}

void DeviceContext::PatternBlit(QRectF destination, quint32 rop) {
  QPainterPath box;
  box.addRect(destination.normalized());
  const QPainterPath picture = Mapped(box);
  if (inPath_) return;
  Prepare();
  painter_.setRenderHint(QPainter::Antialiasing, false);  // whole pixels, as a blit's; a pattern fills as a shape
  switch (rop) {
    case 0x00F00021:  // PATCOPY
    case 0x005A0049: {  // PATINVERT
      if (s_.brush.style == kBrushNull) return;
      const int saved = s_.rop2;
      s_.rop2 = rop == 0x005A0049 ? 7 : 13;
      FillPicture(picture);
      s_.rop2 = saved;
      return;
    }
    case 0x00000042:  // BLACKNESS
    case 0x00FF0062:  // WHITENESS
      painter_.setCompositionMode(QPainter::CompositionMode_Source);
      painter_.fillPath(picture, rop == 0x00000042 ? Qt::black : Qt::white);
      return;
    case 0x00550009:  // DSTINVERT
      usedDestination_ = true;
      painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
      painter_.fillPath(picture, Qt::black);
      return;
    default:
      return;  // DSTCOPY, and operations that mix source, pattern and destination, are not drawn
  }
}

// Maps the source rectangle's pixels onto the logical destination, mirrored where either rectangle is.
// False when there is nothing to draw or the mapping runs out of range.
bool DeviceContext::PrepareBlit(QRectF source, QRectF destination) {
  if (source.width() == 0 || source.height() == 0 || destination.width() == 0 || destination.height() == 0) {
    return false;
  }
  const QTransform toPicture = QTransform::fromTranslate(-source.x(), -source.y()) *
                               QTransform::fromScale(destination.width() / source.width(),
                                                     destination.height() / source.height()) *
                               QTransform::fromTranslate(destination.x(), destination.y()) * ToPicture();
  if (!IsFinite(toPicture.mapRect(source))) return false;
  Prepare();
  // Whole pixels: strips of one picture laid side by side show no seams.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setTransform(toPicture);
  return true;
}

void DeviceContext::Blit(const QImage& image, QRectF source, QRectF destination, quint32 rop) {
  if (inPath_ || image.isNull()) return;
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  bool invert = false;
  switch (rop) {
    case 0x00CC0020: break;                                                   // SRCCOPY
    case 0x00EE0086: mode = QPainter::RasterOp_SourceOrDestination; break;   // SRCPAINT
    case 0x008800C6: mode = QPainter::RasterOp_SourceAndDestination; break;  // SRCAND
    case 0x00660046: mode = QPainter::RasterOp_SourceXorDestination; break;  // SRCINVERT
    case 0x00330008: invert = true; break;                                    // NOTSRCCOPY
    default: return PatternBlit(destination, rop);  // operations without the source
  }
  if (!PrepareBlit(source, destination)) return;
  if (mode != QPainter::CompositionMode_SourceOver) usedDestination_ = true;
  QImage picture = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  if (invert) picture.invertPixels();
  painter_.setCompositionMode(mode);
  const QRectF normal = source.normalized();
  painter_.drawImage(normal, picture, normal);
  painter_.resetTransform();
}

void DeviceContext::AlphaBlit(const QImage& image, QRectF source, QRectF destination, int constantAlpha) {
  if (inPath_ || image.isNull()) return;
  if (!PrepareBlit(source, destination)) return;
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setOpacity(constantAlpha / 255.0);
  const QRectF normal = source.normalized();
  painter_.drawImage(normal, image, normal);
  painter_.setOpacity(1);
  painter_.resetTransform();
}

}  // namespace picture::metafile
