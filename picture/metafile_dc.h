#pragma once
// The drawing state that the WMF and EMF players share: the device context of the format, with its
// object table, selected objects, modes, mapping, clip, path and saved states, drawing onto a QPainter.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <variant>
#include <vector>

namespace picture::metafile {

// Thrown when a record does not fit its file or holds a parameter it may not; the player names the record.
struct Damaged {};

// Little-endian fields of one record, every read checked against the record's end.
class Reader {
public:
  Reader(const char* data, qsizetype size) : data_(data), size_(size) {}
  qsizetype Size() const { return size_; }
  qsizetype Left() const { return size_ - pos_; }
  qsizetype Position() const { return pos_; }
  const char* Data() const { return data_; }
  void Seek(qsizetype pos) {
    if (pos < 0 || pos > size_) throw Damaged();
    pos_ = pos;
  }
  void Skip(qsizetype n) { Seek(pos_ + n); }
  const char* Take(qsizetype n) {
    if (n < 0 || n > Left()) throw Damaged();
    const char* at = data_ + pos_;
    pos_ += n;
    return at;
  }
  template <typename T>
  T Get() {
    return qFromLittleEndian<T>(Take(sizeof(T)));
  }
  qint16 I16() { return Get<qint16>(); }
  quint16 U16() { return Get<quint16>(); }
  qint32 I32() { return Get<qint32>(); }
  quint32 U32() { return Get<quint32>(); }
  float F32() {
    const quint32 bits = U32();
    float value;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A count of items of itemSize bytes that must all lie within the record.
  qsizetype Count(qint64 count, qsizetype itemSize) const {
    if (count < 0 || count > Left() / itemSize) throw Damaged();
    return qsizetype(count);
  }

private:
  const char* data_;
  qsizetype size_;
  qsizetype pos_ = 0;
};

// COLORREF 0x00bbggrr; 0x01 in the top byte names an entry of the selected palette.
inline QColor ColourOf(quint32 ref) { return QColor(int(ref & 0xff), int((ref >> 8) & 0xff), int((ref >> 16) & 0xff)); }

struct Pen {
  int style = 0;  // PS_* style in the low bits, end cap, join and PS_GEOMETRIC above
  double width = 0;
  QColor colour = Qt::black;
  bool cosmetic = true;  // one device pixel whatever the width
  QList<qreal> dashes;   // PS_USERSTYLE, in widths
  std::shared_ptr<QImage> pattern;
};

struct Brush {
  int style = 0;  // BS_SOLID, BS_NULL, BS_HATCHED or a pattern
  QColor colour = Qt::white;
  int hatch = 0;
  std::shared_ptr<QImage> pattern;
};

struct Font {
  int height = 0;
  int width = 0;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int charset = 1;
  QString face;
};

struct Palette {
  QList<QRgb> colours;
};

struct Placeholder {};  // objects that take a slot but draw nothing here (regions, old bitmaps)

using Object = std::variant<Placeholder, Pen, Brush, Font, Palette>;

enum MapMode { kText = 1, kLoMetric, kHiMetric, kLoEnglish, kHiEnglish, kTwips, kIsotropic, kAnisotropic };

struct State {
  Pen pen;
  Brush brush;
  Font font;
  std::shared_ptr<const Palette> palette;
  QColor textColour = Qt::black;
  QColor backColour = Qt::white;
  bool opaqueBack = true;
  quint32 textAlign = 0;
  bool winding = false;
  int rop2 = 13;  // R2_COPYPEN
  int mapMode = kText;
  QPointF windowOrg, viewportOrg;
  QSizeF windowExt{1, 1}, viewportExt{1, 1};
  QTransform world;
  std::optional<QRegion> clip;  // in picture pixels, as GDI keeps it in device pixels; none is the whole picture
  QPointF position;
  bool clockwise = false;
  double miterLimit = 10;  // miter length over pen width
};

// How a format's device maps: the WMF device is the picture, the EMF one the reference device.
struct DeviceSetup {
  bool textModeScales = false;   // MM_TEXT maps the window onto the viewport (WMF as played into a picture)
  double pixelsPerMmX = 96 / 25.4, pixelsPerMmY = 96 / 25.4;  // device pixels per millimetre
  QTransform deviceToPicture;
  QSize picture;
};

class DeviceContext {
public:
  DeviceContext(QPainter& painter, const DeviceSetup& setup);

  State& state() { return s_; }
  const DeviceSetup& setup() const { return setup_; }

  // Object table: WMF takes the lowest free slot, EMF names its slot.
  void ResizeTable(qsizetype size) { objects_.resize(size); }
  void AddObject(Object object);
  void PutObject(quint32 index, Object object);
  void SelectObject(quint32 index);  // with the top bit set, a stock object
  void DeleteObject(quint32 index);
  quint32 ColourRef(quint32 ref) const;  // resolves palette references to RGB
  QColor Colour(quint32 ref) const { return ColourOf(ColourRef(ref)); }

  // Mapping.
  void SetMapMode(int mode);
  void SetWindowOrg(QPointF p) { s_.windowOrg = p; }
  void SetViewportOrg(QPointF p) { s_.viewportOrg = p; }
  void SetWindowExt(QSizeF e);
  void SetViewportExt(QSizeF e);
  void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
  void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
  void SetWorld(const QTransform& t) { s_.world = t; }
  // Logical coordinates to picture pixels.
  QTransform ToPicture() const;
  // Picture pixels per logical unit along x and y, for pen widths and font heights.
  double ScaleX() const;
  double ScaleY() const;

  // Saved states.
  void Save();
  void Restore(int which);

  // Clip, in logical coordinates or picture pixels.
  void IntersectClip(const QRectF& logical);
  void ExcludeClip(const QRectF& logical);
  void CombineClip(const QRegion& picture, int mode);  // RGN_AND 1, OR 2, XOR 3, DIFF 4, COPY 5
  // The union of rectangles in picture pixels, as a region holds them.
  QRegion RegionOfRects(const std::vector<QRectF>& picture) const;
  void ResetClip();

  // Shapes in logical coordinates: a path bracket collects them, otherwise they are drawn.
  void Shape(const QPainterPath& logical, bool fill, bool stroke);
  void Line(const QList<QPointF>& logical);  // a polyline with the pen
  void LineTo(QPointF p);
  void MoveTo(QPointF p);
  void PolylineTo(const QList<QPointF>& logical);
  void BezierTo(const QList<QPointF>& logical);
  void Pixel(QPointF p, QColor colour);
  // Elliptic arcs in a bounding rectangle between the radials through two points.
  enum class ArcKind { Arc, Pie, Chord, ArcTo };
  void Arc(QRectF box, QPointF start, QPointF end, ArcKind kind);
  void AngleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);

  // Path bracket.
  void BeginPath();
  void EndPath() { inPath_ = false; }
  void AbortPath();
  void CloseFigure();
  void DrawPath(bool fill, bool stroke);
  void ClipToPath(int mode);

  // Text at a logical reference point; dx holds the advance of each character in logical units.
  void Text(QPointF reference, const QString& text, const std::vector<double>& dx, quint32 options,
            const QRectF* rect);
  QString DecodeText(const QByteArray& bytes) const;  // by the font's character set

  // Bitmaps: the source rectangle of image onto a logical rectangle, with a raster operation.
  void Blit(const QImage& image, QRectF source, QRectF destination, quint32 rop);
  void PatternBlit(QRectF destination, quint32 rop);
  // Constant and per-pixel alpha for ALPHABLEND.
  void AlphaBlit(const QImage& image, QRectF source, QRectF destination, int constantAlpha);

  // True once something used the destination's pixels (raster operations other than a plain copy).
  bool UsedDestination() const { return usedDestination_; }

private:
  QPainterPath Mapped(const QPainterPath& logical) const { return ToPicture().map(logical); }
  QRect PixelRect(const QRectF& picture) const;  // GDI's pixels of a rectangle: right and bottom edge out
  void ClipToLogicalRect(const QRectF& logical, int mode);
  QRegion RegionOf(const QPainterPath& picture) const;  // the pixels a shape in picture pixels covers
  void SelectStock(quint32 index);
  void Prepare();  // brings the painter's clip up to date
  bool PrepareBlit(QRectF source, QRectF destination);
  void FillPicture(const QPainterPath& picture);
  void StrokePicture(const QPainterPath& picture);
  QPen DevicePen() const;
  bool SetRop2();
  // Turns smoothing off for a shape whose reach, in picture pixels, goes far past the picture.
  void KeepSmoothAffordable(const QRectF& reach);
  void EnsurePathAt(QPointF picturePoint);
  // Adds a figure that starts at the current position to the path being recorded, joined to it.
  void ContinuePath(const QPainterPath& logical);
  QFont DeviceFont() const;  // the selected font at its size in picture pixels

  QPainter& painter_;
  DeviceSetup setup_;
  State s_;
  std::vector<std::optional<Object>> objects_;
  // Freed slots, lowest first, all below the first slot never used.
  std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> freed_;
  size_t firstUnused_ = 0;
  std::vector<State> saved_;
  QPainterPath path_;  // in picture pixels
  bool inPath_ = false;
  bool clipDirty_ = true;
  bool usedDestination_ = false;
};

// Ends a metafile with the cause the loader shows.
struct Failure {
  QString cause;
};

[[noreturn]] void FailDamaged(qint64 record);
[[noreturn]] void FailNoSize();

// Checks the size against the picture limit, then draws with play onto a transparent picture of that size.
// play returns whether it used the destination's pixels; then the metafile is played again onto white and
// onto black, which gives the colours a white page would and the transparency of what nothing covered.
QImage Paint(QSize size, const std::function<bool(QPainter&)>& play);
// The size, once checked as Paint checks it.
QSize CheckedSize(QSize size);

QImage PlayWmf(const QByteArray& bytes);
QImage PlayEmf(const QByteArray& bytes);
// The size each player draws at, read without drawing; the same failures for a header that gives none.
QSize WmfSize(const QByteArray& bytes);
QSize EmfSize(const QByteArray& bytes);

}  // namespace picture::metafile
