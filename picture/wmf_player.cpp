// Windows Metafiles: 16-bit records after an optional placeable header, played onto the picture.
#include <cmath>
#include <optional>

#include "picture/dib.h"
#include "picture/metafile_dc.h"

namespace picture::metafile {
namespace {

// The key that marks the optional placeable header at the start of a file.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
// Byte sizes of the placeable header, the standard header, and each record's lead: a 32-bit length
// in 16-bit words, then the 16-bit function.
constexpr qsizetype kPlaceableSize = 22, kHeaderSize = 18, kRecordHeader = 6;

// Record functions.
enum : quint16 {
  // Each value is a function word as WalkRecords reads it from a record's lead; Play skips any
  // function it does not handle.
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kRealizePalette = 0x0035,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kSetStretchBltMode = 0x0107,
  kRestoreDc = 0x0127,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDibCreatePatternBrush = 0x0142,
  kDeleteObject = 0x01F0,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kOffsetWindowOrg = 0x020F,
  kOffsetViewportOrg = 0x0211,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kSelectPalette = 0x0234,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kScaleWindowExt = 0x0410,
  kScaleViewportExt = 0x0412,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kEscape = 0x0626,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kBitBlt = 0x0922,
  kDibBitBlt = 0x0940,
  kExtTextOut = 0x0A32,
  kStretchBlt = 0x0B23,
  kDibStretchBlt = 0x0B41,
  kSetDibToDev = 0x0D33,
  kStretchDib = 0x0F43,
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kCreateRegion = 0x06FF,
};

// Points stored y first, as most WMF records keep their parameters in reverse.
QPointF YX(Reader& r) {
  const double y = r.I16();
  const double x = r.I16();
  return {x, y};
}

// Height before width, stored in reverse like YX.
QSizeF YXSize(Reader& r) {
  const double height = r.I16();
  const double width = r.I16();
  return {width, height};
}

// A rectangle stored bottom, right, top, left.
QRectF BottomRightTopLeft(Reader& r) {
  const double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Unlike most records, polygon points are stored x first; r.Count gets the 4 bytes each point
// takes along with the stored count.
QList<QPointF> Points(Reader& r, qint64 count) {
  const qsizetype n = r.Count(count, 4);
  QList<QPointF> points;
  points.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    const double x = r.I16();
    const double y = r.I16();
    points.append({x, y});
  }
  return points;
}

// An empty list gives an empty path; otherwise the path closes back to the first point, so a
// polygon need not repeat it.
QPainterPath Polygon(const QList<QPointF>& points) {
  QPainterPath path;
  if (points.isEmpty()) return path;
  path.moveTo(points.front());
  for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  path.closeSubpath();
  return path;
}

// Turns each record's parameters into calls on a DeviceContext, which holds the drawing state, the
// object table and the mapping from the file's window to the picture.
class WmfPlayer {
public:
  // Starts with the frame's window mapped onto a viewport the picture's size, so a file that never
  // sets a mapping still fills the picture; the object table gets the slot count from the header.
  WmfPlayer(QPainter& painter, const DeviceSetup& setup, const QRectF& window, qsizetype objects)
      : dc_(painter, setup) {
    dc_.ResizeTable(objects);
    dc_.SetWindowOrg(window.topLeft());
    dc_.SetWindowExt(window.size());
    dc_.SetViewportExt(QSizeF(setup.picture));
  }

  void Play(quint16 function, Reader& r, qsizetype recordBytes);
  bool UsedDestination() const { return dc_.UsedDestination(); }

private:
  QImage Dib(Reader& r, quint16 usage = 0);
  void Text(QPointF at, const QByteArray& bytes, const std::vector<double>& dx, quint32 options, const QRectF* rect);

  DeviceContext dc_;
};

// The bitmap starts at the reader's position and may use all bytes left; usage 1 marks its colour
// table as indices into the selected palette, passed when there is one. Damaged is caught in
// PlayWmf and becomes a failure naming the record.
QImage WmfPlayer::Dib(Reader& r, quint16 usage) {
  DibSource source;
  source.info = r.Data() + r.Position();
  source.infoSize = r.Left();
  source.paletteIndices = usage == 1;
  if (dc_.state().palette) source.palette = dc_.state().palette->colours;
  bool damaged = false;
  QImage image = DecodeDib(source, &damaged);
  if (damaged) throw Damaged();
  return image;
}

void WmfPlayer::Text(QPointF at, const QByteArray& bytes, const std::vector<double>& dx, quint32 options,
                     const QRectF* rect) {
  dc_.Text(at, dc_.DecodeText(bytes), dx, options, rect);
}

// r covers only this record's parameters after its lead, while recordBytes is the whole record
// length with the lead, used where the length tells a record's form.
void WmfPlayer::Play(quint16 function, Reader& r, qsizetype recordBytes) {
  State& s = dc_.state();
  switch (function) {
    case kSetBkColor: s.backColour = dc_.Colour(r.U32()); break;
    case kSetBkMode: {
      const quint16 mode = r.U16();
      // Mode 2 makes the background opaque and mode 1 clears that; any other value leaves it as it
      // was.
      if (mode == 1 || mode == 2) s.opaqueBack = mode == 2;
      break;
    }
    case kSetMapMode: dc_.SetMapMode(r.U16()); break;
    case kSetRop2: {
      const quint16 rop = r.U16();
      // A raster op outside 1 to 16 is ignored and the previous one kept.
      if (rop >= 1 && rop <= 16) s.rop2 = rop;
      break;
    }
    // Only 2 selects winding fill; any other value clears it.
    case kSetPolyFillMode: s.winding = r.U16() == 2; break;
    case kSetStretchBltMode: r.U16(); break;  // bitmaps are always stretched by sampling
    case kSetTextColor: s.textColour = dc_.Colour(r.U32()); break;
    case kSetTextAlign: s.textAlign = r.U16(); break;
    case kSetWindowOrg: dc_.SetWindowOrg(YX(r)); break;
    case kSetWindowExt: dc_.SetWindowExt(YXSize(r)); break;
    case kSetViewportOrg: dc_.SetViewportOrg(YX(r)); break;
    case kSetViewportExt: dc_.SetViewportExt(YXSize(r)); break;
    // Offsets are added to the origin directly, read y first like everything YX reads.
    case kOffsetWindowOrg: s.windowOrg += YX(r); break;
    case kOffsetViewportOrg: s.viewportOrg += YX(r); break;
    case kScaleWindowExt:
    case kScaleViewportExt: {
      // Stored in reverse, y denominator first; the DeviceContext takes them x first, numerator
      // before denominator.
      const double yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
      if (function == kScaleWindowExt) dc_.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
      else dc_.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
      break;
    }
    case kSaveDc: dc_.Save(); break;
    case kRestoreDc: dc_.Restore(r.I16()); break;
    case kCreatePenIndirect: {
      Pen pen;
      pen.style = r.U16();
      // A negative width counts by its size, and width 0 makes the pen cosmetic; the word after
      // the width is read and dropped.
      pen.width = std::abs(r.I16());
      r.I16();
      pen.colour = dc_.Colour(r.U32());
      pen.cosmetic = pen.width == 0;
      dc_.AddObject(pen);
      break;
    }
    case kCreateBrushIndirect: {
      Brush brush;
      brush.style = r.U16();
      brush.colour = dc_.Colour(r.U32());
      brush.hatch = r.U16();
      if (brush.style > 2) brush.style = 0;  // a pattern without its bitmap: its colour
      dc_.AddObject(brush);
      break;
    }
    case kDibCreatePatternBrush: {
      const quint16 style = r.U16(), usage = r.U16();
      Brush brush;
      brush.style = style;
      // Style 3 takes the rest of the record as a Bitmap16, given black and white as its two
      // colours; any other style reads a DIB with the record's usage.
      QImage pattern = style == 3 ? DecodeBitmap16(r.Data() + r.Position(), r.Left(), qRgb(0, 0, 0), qRgb(255, 255, 255))
                                  : Dib(r, usage);
      if (pattern.isNull()) brush.style = 1;  // a bitmap of a kind not drawn: hollow
      else brush.pattern = std::make_shared<QImage>(std::move(pattern));
      dc_.AddObject(brush);
      break;
    }
    case kCreateFontIndirect: {
      Font font;
      font.height = r.I16();
      font.width = r.I16();
      font.escapement = r.I16();
      r.I16();  // orientation
      font.weight = r.I16();
      font.italic = r.Get<quint8>();
      font.underline = r.Get<quint8>();
      font.strikeOut = r.Get<quint8>();
      font.charset = r.Get<quint8>();
      // The four bytes after the charset are skipped; the face name is at most 32 bytes, ends at
      // its first NUL and is read as Latin-1 whatever the charset.
      r.Skip(4);
      const qsizetype n = std::min<qsizetype>(r.Left(), 32);
      font.face = QString::fromLatin1(QByteArray(r.Take(n), n).split('\0').front());
      dc_.AddObject(font);
      break;
    }
    case kCreatePalette: {
      r.U16();
      // The first word is skipped; the second counts entries of 4 bytes each: red, green, blue,
      // then a byte not used.
      const qsizetype n = r.Count(r.U16(), 4);
      Palette palette;
      for (qsizetype i = 0; i < n; ++i) {
        const uchar* e = reinterpret_cast<const uchar*>(r.Take(4));
        palette.colours.append(qRgb(e[0], e[1], e[2]));
      }
      dc_.AddObject(palette);
      break;
    }
    case kCreatePatternBrush:
    case kCreateRegion: dc_.AddObject(Placeholder{}); break;  // takes its slot; drawn as nothing
    case kSelectObject:
    // A palette is selected through the same object table as pens, brushes and fonts.
    case kSelectPalette: dc_.SelectObject(r.U16()); break;
    case kDeleteObject: dc_.DeleteObject(r.U16()); break;
    case kRealizePalette: break;
    case kMoveTo: dc_.MoveTo(YX(r)); break;
    case kLineTo: dc_.LineTo(YX(r)); break;
    // Polyline and polygon records give a signed point count before their points.
    case kPolyline: dc_.Line(Points(r, r.I16())); break;
    case kPolygon: dc_.Shape(Polygon(Points(r, r.I16())), true, true); break;
    case kPolyPolygon: {
      // A count of polygons, then each polygon's point count, then all points in order; the
      // polygons are joined into one path and drawn with one Shape call.
      const qsizetype polygons = r.Count(r.U16(), 2);
      std::vector<quint16> counts(size_t(polygons), 0);
      for (auto& c : counts) c = r.U16();
      QPainterPath path;
      for (quint16 c : counts) path.addPath(Polygon(Points(r, c)));
      dc_.Shape(path, true, true);
      break;
    }
    case kRectangle: {
      QPainterPath path;
      // normalized() puts the edges in order, so a box stored with right before left still gets a
      // positive size.
      path.addRect(BottomRightTopLeft(r).normalized());
      dc_.Shape(path, true, true);
      break;
    }
    case kEllipse: {
      QPainterPath path;
      path.addEllipse(BottomRightTopLeft(r).normalized());
      dc_.Shape(path, true, true);
      break;
    }
    case kRoundRect: {
      const double h = r.I16(), w = r.I16();
      QPainterPath path;
      // The corner ellipse's height and width come before the box; they are halved because
      // addRoundedRect takes radii.
      path.addRoundedRect(BottomRightTopLeft(r).normalized(), std::abs(w) / 2, std::abs(h) / 2);
      dc_.Shape(path, true, true);
      break;
    }
    case kArc:
    case kPie:
    case kChord: {
      // Stored in reverse like most parameters: end point, start point, then the bounding box.
      const QPointF end = YX(r), start = YX(r);
      const QRectF box = BottomRightTopLeft(r);
      dc_.Arc(box, start, end,
              function == kArc ? DeviceContext::ArcKind::Arc
              : function == kPie ? DeviceContext::ArcKind::Pie : DeviceContext::ArcKind::Chord);
      break;
    }
    case kSetPixel: {
      const quint32 colour = r.U32();
      // In this record the colour comes before the point.
      dc_.Pixel(YX(r), dc_.Colour(colour));
      break;
    }
    case kTextOut: {
      // Text bytes are padded to an even count, so an odd length skips one byte before the y-first
      // position.
      const qsizetype n = r.Count(r.I16(), 1);
      const QByteArray text(r.Take(n), n);
      r.Skip(n % 2);
      Text(YX(r), text, {}, 0, nullptr);
      break;
    }
    case kExtTextOut: {
      const QPointF at = YX(r);
      const qint16 count = r.I16();
      const quint16 options = r.U16();
      QRectF rect;
      // Option bit 2 or 4 brings a rectangle, stored left, top, right, bottom, unlike the records
      // read by BottomRightTopLeft.
      if (options & 6) {
        const double left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
        rect = QRectF(QPointF(left, top), QPointF(right, bottom));
      }
      const qsizetype n = r.Count(count, 1);
      const QByteArray text(r.Take(n), n);
      // The padding byte after odd-length text is skipped only when more bytes remain.
      if (n % 2 && r.Left() > 0) r.Skip(1);
      std::vector<double> dx;
      // Spacing is read only when a full array of n words is there; otherwise dx stays empty.
      if (r.Left() >= 2 * n) {
        for (qsizetype i = 0; i < n; ++i) dx.push_back(r.I16());
      }
      // The spacing array counts bytes; a double-byte character set gives fewer characters than bytes.
      const QString decoded = dc_.DecodeText(text);
      // With 4 bytes decoding to 2 characters, the 4 spacing values would not match and are
      // dropped.
      if (decoded.size() != n) dx.clear();
      dc_.Text(at, decoded, dx, options, (options & 6) ? &rect : nullptr);
      break;
    }
    case kIntersectClipRect: dc_.IntersectClip(BottomRightTopLeft(r)); break;
    case kExcludeClipRect: dc_.ExcludeClip(BottomRightTopLeft(r)); break;
    case kPatBlt: {
      const quint32 rop = r.U32();
      const QSizeF size = YXSize(r);
      // The size is read before the position: raster op, height, width, y, x.
      dc_.PatternBlit(QRectF(YX(r), size), rop);
      break;
    }
    case kBitBlt:
    case kDibBitBlt:
    case kStretchBlt:
    case kDibStretchBlt: {
      // A BitBlt without bitmap is 6 + 16 + 2 = 24 bytes and a StretchBlt without one 6 + 20 + 2 =
      // 28, the extra 4 being the source size; any other length is taken as carrying a bitmap.
      const bool stretch = function == kStretchBlt || function == kDibStretchBlt;
      // The form without a bitmap holds one reserved word and nothing after the destination.
      const bool withoutBitmap = recordBytes == kRecordHeader + (stretch ? 20 : 16) + 2;
      const quint32 rop = r.U32();
      QSizeF sourceSize;
      if (stretch) sourceSize = YXSize(r);
      const QPointF sourceAt = YX(r);
      // The reserved word sits between the source position and the destination only in the form
      // without a bitmap.
      if (withoutBitmap) r.Skip(2);
      const QSizeF size = YXSize(r);
      const QRectF destination(YX(r), size);
      // BitBlt copies a source the same size as its destination.
      if (!stretch) sourceSize = size;
      if (withoutBitmap) {
        dc_.PatternBlit(destination, rop);
        break;
      }
      // BitBlt and StretchBlt carry a Bitmap16 whose two colours come from the text and background
      // colours; the DIB forms carry a DIB read with usage 0.
      const QImage image = function == kBitBlt || function == kStretchBlt
                               ? DecodeBitmap16(r.Data() + r.Position(), r.Left(), s.textColour.rgb(), s.backColour.rgb())
                               : Dib(r);
      dc_.Blit(image, QRectF(sourceAt, sourceSize), destination, rop);
      break;
    }
    case kStretchDib: {
      const quint32 rop = r.U32();
      const quint16 usage = r.U16();
      const QSizeF sourceSize = YXSize(r);
      const QPointF sourceAt = YX(r);
      const QSizeF size = YXSize(r);
      const QRectF destination(YX(r), size);
      // Unlike the blit records, this one holds a usage word after the raster op and always
      // carries a DIB.
      dc_.Blit(Dib(r, usage), QRectF(sourceAt, sourceSize), destination, rop);
      break;
    }
    case kSetDibToDev: {
      const quint16 usage = r.U16();
      r.U16(), r.U16();  // scan lines: the bitmap is drawn whole
      const QPointF sourceAt = YX(r);
      const QSizeF size = YXSize(r);
      const QRectF destination(YX(r), size);
      // A fixed raster op is passed, since this record carries none of its own.
      dc_.Blit(Dib(r, usage), QRectF(sourceAt, size), destination, 0x00CC0020);
      break;
    }
    case kEscape:
    default: break;  // skipped by its length
  }
}

}  // namespace

namespace {

// Where a WMF file's records start, what its picture covers and how large it is drawn.
struct WmfFrame {
  // Byte offset of the first record, just after the standard header.
  qsizetype first = 0;  // the first record
  // Slots the header declares for the object table.
  quint16 objects = 0;
  // The picture's size in pixels.
  QSize size;
  // The logical rectangle that is mapped onto size.
  QRectF window;
};

using RecordVisitor = std::function<void(qint64 number, qsizetype pos, qsizetype length, quint16 function)>;

// Visits the records from `first` up to the end record; every record's length is checked on the way.
void WalkRecords(const QByteArray& bytes, qsizetype first, const RecordVisitor& each) {
  Reader file(bytes.constData(), bytes.size());
  qint64 number = 1;
  // Lengths are stored in 16-bit words, so 3 words make 6 bytes, the least a record can hold; a
  // shorter record or one running past the data fails with its number, counted from 1. Data that
  // ends without an end record is accepted.
  for (qsizetype pos = first; pos < bytes.size(); ++number) {
    if (bytes.size() - pos < kRecordHeader) FailDamaged(number);
    file.Seek(pos);
    const qint64 length = qint64(file.U32()) * 2;
    const quint16 function = file.U16();
    if (length < kRecordHeader || length > bytes.size() - pos) FailDamaged(number);
    // The end record is not visited, and anything after it is ignored.
    if (function == kEof) break;
    each(number, pos, qsizetype(length), function);
    pos += length;
  }
}

WmfFrame ReadFrame(const QByteArray& bytes) {
  Reader file(bytes.constData(), bytes.size());
  std::optional<QRectF> box;
  double unitsPerInch = 0;
  qsizetype start = 0;
  // The placeable header holds the key, a handle, the bounding box as left, top, right, bottom,
  // then units per inch.
  if (bytes.size() >= 4 && file.U32() == kPlaceableKey) {
    // A placeable file must hold both headers: 22 + 18 = 40 bytes.
    if (bytes.size() < kPlaceableSize + kHeaderSize) FailDamaged(0);
    file.Skip(2);  // handle
    const double left = file.I16(), top = file.I16(), right = file.I16(), bottom = file.I16();
    unitsPerInch = file.U16();
    box = QRectF(QPointF(left, top), QPointF(right, bottom));
    start = kPlaceableSize;  // the checksum is not checked: many files carry a wrong one
  }
  if (bytes.size() < start + kHeaderSize) FailDamaged(0);
  file.Seek(start);
  const quint16 type = file.U16(), headerWords = file.U16();
  // The standard header must give type 1 or 2 and a length of 9 words, that is 18 bytes; the
  // object count follows 6 skipped bytes.
  if ((type != 1 && type != 2) || headerWords != 9) FailDamaged(0);
  file.Skip(6);
  WmfFrame frame;
  frame.objects = file.U16();
  frame.first = start + kHeaderSize;

  // Every record's length is checked before anything is drawn; the size may come from the first extent.
  std::optional<QSizeF> firstExtent;
  WalkRecords(bytes, frame.first, [&](qint64, qsizetype pos, qsizetype length, quint16 function) {
    // Only the first window extent with its 4 parameter bytes counts; later ones change the
    // mapping during play but not the size.
    if (function == kSetWindowExt && !firstExtent && length >= kRecordHeader + 4) {
      Reader r(bytes.constData() + pos + kRecordHeader, 4);
      firstExtent = YXSize(r);
    }
  });

  if (box) {
    // Units per inch of 0 would divide by zero, so such a file is refused as having no size.
    if (unitsPerInch <= 0) FailNoSize();
    // Sizes are pixels at 96 per inch: a box 1440 units wide at 1440 units per inch gives 96
    // pixels, and abs lets a box stored right to left count the same.
    frame.size = QSize(int(std::lround(std::abs(box->width()) * 96 / unitsPerInch)),
                       int(std::lround(std::abs(box->height()) * 96 / unitsPerInch)));
    frame.window = *box;
  } else {
    if (!firstExtent) FailNoSize();
    // Without a placeable header the first extent is taken as pixels: -200 x 100 gives 200 x 100,
    // while the window keeps the extent as stored, from 0, 0.
    frame.size = QSize(int(std::abs(firstExtent->width())), int(std::abs(firstExtent->height())));
    frame.window = QRectF(QPointF(0, 0), *firstExtent);
  }
  return frame;
}

}  // namespace

// Reads the headers and checks every record's length without drawing, then passes the size to
// CheckedSize.
QSize WmfSize(const QByteArray& bytes) {
  return CheckedSize(ReadFrame(bytes).size);
}

// Reads the frame again, then plays the records in file order onto a painter of the frame's size;
// Paint also receives whether the destination was drawn on.
QImage PlayWmf(const QByteArray& bytes) {
  const WmfFrame frame = ReadFrame(bytes);
  DeviceSetup setup;
  setup.textModeScales = true;
  setup.picture = frame.size;
  return Paint(frame.size, [&](QPainter& painter) {
    WmfPlayer player(painter, setup, frame.window, frame.objects);
    WalkRecords(bytes, frame.first, [&](qint64 number, qsizetype pos, qsizetype length, quint16 function) {
      // Each record gets a reader bounded to its own parameters, after the 6-byte lead.
      Reader r(bytes.constData() + pos + kRecordHeader, length - kRecordHeader);
      try {
        player.Play(function, r, length);
      } catch (const Damaged&) {
        // A Damaged thrown while playing becomes a failure naming the record's number.
        FailDamaged(number);
      }
    });
    return player.UsedDestination();
  });
}

}  // namespace picture::metafile
