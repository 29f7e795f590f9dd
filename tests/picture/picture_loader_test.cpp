// LoadPicture over every supported variant, generated here, and over damaged and hostile files.
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QImageWriter>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "picture/header_size.h"
#include "picture/loader.h"
#include "picture/reduced_picture.h"
#include "picture/scaled_copy.h"
#include "tests/support/heif_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/photo_writer.h"

namespace {

using ::testing::HasSubstr;

// 64 x 48 in four quadrants: red, green / blue, white. A swapped channel, a mirrored or upside-down
// picture all show in the quadrants' centres.
constexpr int kWidth = 64, kHeight = 48;
const QPoint kCentres[4] = {{16, 12}, {48, 12}, {16, 36}, {48, 36}};
const QRgb kColours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

QImage Quadrants(QSize size = {kWidth, kHeight}) {
  QImage image(size, QImage::Format_RGB32);
  const int w = size.width(), h = size.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, kColours[(y >= h / 2) * 2 + (x >= w / 2)]);
  }
  return image;
}

QRgb Grey(QRgb colour) {
  const int g = qGray(colour);
  return qRgb(g, g, g);
}

// Busy content, so that a JPEG has enough entropy-coded data to cut in the middle of.
QImage Noise(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  quint32 state = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      image.setPixel(x, y, state >> 8);
    }
  }
  return image;
}

enum class JpegKind { Colour, Grey, Progressive, Cmyk, Ycck, ManyScans };

// A scan script of legal but endless successive approximation: every AC coefficient of every
// component refined bit by bit, which comes to 2090 scans.
std::vector<jpeg_scan_info> EndlessScans() {
  std::vector<jpeg_scan_info> scans;
  constexpr int kTopBit = 10;  // libjpeg's largest Al for 8-bit samples
  for (int al = kTopBit; al >= 0; --al) {
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, al == kTopBit ? 0 : al + 1, al});
  }
  for (int component = 0; component < 3; ++component) {
    for (int k = 1; k < 64; ++k) {
      for (int al = kTopBit; al >= 0; --al) {
        scans.push_back({1, {component, 0, 0, 0}, k, k, al == kTopBit ? 0 : al + 1, al});
      }
    }
  }
  return scans;
}

// Encodes with libjpeg itself, since Qt's writer makes neither CMYK nor a chosen scan script.
QByteArray EncodeJpeg(const QImage& source, JpegKind kind) {
  const JpegColour colour = kind == JpegKind::Grey   ? JpegColour::Grey
                            : kind == JpegKind::Cmyk ? JpegColour::Cmyk
                            : kind == JpegKind::Ycck ? JpegColour::Ycck
                                                     : JpegColour::Rgb;
  // Lives until the encoding returns: libjpeg reads the script until the last scan is written.
  std::vector<jpeg_scan_info> scans;
  if (kind == JpegKind::ManyScans) scans = EndlessScans();
  return ::EncodeJpeg(source, colour, 95, [&](jpeg_compress_struct& cinfo) {
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
    if (!scans.empty()) {
      cinfo.scan_info = scans.data();
      cinfo.num_scans = int(scans.size());
    }
  });
}

QByteArray Save(const QImage& image, const char* format,
                QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(100);  // lossless WebP
  writer.setTransformation(transformation);
  EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
  return bytes;
}

// Checks that Qt wrote the BMP variant that the case claims to test.
QByteArray SaveBmp(const QImage& image, int bitsPerPixel) {
  const QByteArray bytes = Save(image, "bmp");
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), bitsPerPixel);
  return bytes;
}

// The quadrants as an 8-bit picture: its palette, and each quadrant's index into it.
QImage IndexedQuadrants(const QList<QRgb>& palette, const std::array<int, 4>& indices) {
  QImage image(kWidth, kHeight, QImage::Format_Indexed8);
  image.setColorTable(palette);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      image.setPixel(x, y, uint(indices[(y >= kHeight / 2) * 2 + (x >= kWidth / 2)]));
    }
  }
  return image;
}

// A full palette, or Qt would write a 4-bit file.
QImage PaletteQuadrants() {
  QList<QRgb> palette(256, qRgb(9, 9, 9));
  for (int q = 0; q < 4; ++q) palette[100 + q * 7] = kColours[q];
  return IndexedQuadrants(palette, {100, 107, 114, 121});
}

QImage GreyQuadrants() {
  QList<QRgb> greys;
  for (int i = 0; i < 256; ++i) greys.append(qRgb(i, i, i));
  std::array<int, 4> levels;
  for (int q = 0; q < 4; ++q) levels[q] = qGray(kColours[q]);
  return IndexedQuadrants(greys, levels);
}

QImage Filled(int side, QRgb colour) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// Qt writes one image to an icon file; the directory of several is put together here.
QByteArray IconOf(const std::vector<QImage>& images) {
  QByteArray directory, data;
  directory.append("\0\0\1\0", 4);
  directory.append(char(images.size())).append('\0');
  const int dataStart = 6 + 16 * int(images.size());
  for (const QImage& image : images) {
    const QByteArray single = Save(image, "ico");
    const quint32 offset = qFromLittleEndian<quint32>(single.constData() + 6 + 12);
    const QByteArray body = single.mid(offset);
    QByteArray entry = single.mid(6, 16);
    qToLittleEndian<quint32>(quint32(body.size()), entry.data() + 8);
    qToLittleEndian<quint32>(quint32(dataStart + data.size()), entry.data() + 12);
    directory.append(entry);
    data.append(body);
  }
  return directory + data;
}

void Append16(QByteArray& bytes, quint16 value) {
  bytes.append(char(value >> 8)).append(char(value & 0xff));
}

// SOI, DQT, SOF0 and SOS as an encoder would write them, then a little data: a few hundred bytes
// that claim any size.
QByteArray JpegHeaderClaiming(quint16 width, quint16 height, char precision = 8) {
  QByteArray bytes("\xff\xd8", 2);
  bytes.append("\xff\xdb", 2);
  Append16(bytes, 2 + 65);
  bytes.append('\0').append(QByteArray(64, 1));
  bytes.append("\xff\xc0", 2);
  Append16(bytes, 8 + 3 * 3);
  bytes.append(precision);
  Append16(bytes, height);
  Append16(bytes, width);
  bytes.append(char(3)).append("\x01\x22\x00\x02\x11\x00\x03\x11\x00", 9);
  bytes.append("\xff\xda", 2);
  Append16(bytes, 6 + 2 * 3);
  bytes.append(char(3)).append("\x01\x00\x02\x11\x03\x11\x00\x3f\x00", 9);
  bytes.append(QByteArray(400, '\x55'));
  return bytes.append("\xff\xd9", 2);
}

// A BITMAPFILEHEADER and BITMAPINFOHEADER for uncompressed pixels, the pixels themselves left out.
QByteArray BmpHeaderClaiming(qint32 width, qint32 height, quint16 bitsPerPixel) {
  const quint32 stride = quint32((qint64(width) * bitsPerPixel + 31) / 32 * 4);
  const quint32 pixelBytes = stride * quint32(qAbs(height));
  QByteArray bytes(54, '\0');
  char* p = bytes.data();
  p[0] = 'B', p[1] = 'M';
  qToLittleEndian<quint32>(54 + pixelBytes, p + 2);
  qToLittleEndian<quint32>(54, p + 10);
  qToLittleEndian<quint32>(40, p + 14);
  qToLittleEndian<qint32>(width, p + 18);
  qToLittleEndian<qint32>(height, p + 22);
  qToLittleEndian<quint16>(1, p + 26);
  qToLittleEndian<quint16>(bitsPerPixel, p + 28);
  qToLittleEndian<quint32>(pixelBytes, p + 34);
  return bytes;
}

// The quadrants as an 8-bit run-length file whose lines end before the white one; palette colour 0 is white.
QByteArray RunLengthQuadrants() {
  QByteArray pixels;
  for (int y = kHeight - 1; y >= 0; --y) {  // bottom row first
    if (y >= kHeight / 2) {
      pixels.append("\x20\x03\x00\x00", 4);  // 32 blue, end of line
    } else {
      pixels.append("\x20\x01\x20\x02\x00\x00", 6);  // 32 red, 32 green, end of line
    }
  }
  pixels.append("\x00\x01", 2);  // end of picture
  const QByteArray palette("\xff\xff\xff\0\x00\x00\xff\0\x00\xff\x00\0\xff\x00\x00\0", 16);
  QByteArray bytes = BmpHeaderClaiming(kWidth, kHeight, 8) + palette + pixels;
  char* p = bytes.data();
  qToLittleEndian<quint32>(quint32(bytes.size()), p + 2);
  qToLittleEndian<quint32>(54 + 16, p + 10);
  qToLittleEndian<quint32>(1, p + 30);  // BI_RLE8
  qToLittleEndian<quint32>(quint32(pixels.size()), p + 34);
  qToLittleEndian<quint32>(4, p + 46);  // colours used
  return bytes;
}

// A header size that Qt does not know, which it reads as the 16-bit core header: 64 x 48 pixels at 24
// bits, and a few bytes where the pixels should be.
QByteArray UnknownHeaderWithoutPixels() {
  QByteArray bytes(32, '\0');
  char* p = bytes.data();
  p[0] = 'B', p[1] = 'M';
  qToLittleEndian<quint32>(quint32(bytes.size()), p + 2);
  qToLittleEndian<quint32>(26, p + 10);
  qToLittleEndian<quint32>(9984, p + 14);
  qToLittleEndian<qint16>(kWidth, p + 18);
  qToLittleEndian<qint16>(-kHeight, p + 20);
  qToLittleEndian<quint16>(1, p + 22);
  qToLittleEndian<quint16>(24, p + 24);
  return bytes;
}

qsizetype StartOfScan(const QByteArray& jpeg) { return jpeg.indexOf("\xff\xda"); }

QByteArray GifQuadrants(bool secondFrame = false) {
  const QList<QRgb> palette(std::begin(kColours), std::end(kColours));
  std::vector<QImage> frames{Quadrants()};
  if (secondFrame) frames.push_back(Quadrants().mirrored(true, true));
  return Gif(frames, palette);
}

// A little-endian TIFF of 8-bit grey pixels whose header claims any size, its one strip left out.
QByteArray TiffHeaderClaiming(quint32 width, quint32 height) {
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  const quint16 entries[][2] = {{256, 4}, {257, 4}, {258, 3}, {259, 3}, {262, 3}, {273, 4}, {278, 4}, {279, 4}};
  const quint32 values[] = {width, height, 8, 1, 1, 200, height, width * height};
  char count[2];
  qToLittleEndian<quint16>(8, count);
  tiff.append(count, 2);
  for (int i = 0; i < 8; ++i) {
    char entry[12];
    qToLittleEndian<quint16>(entries[i][0], entry);
    qToLittleEndian<quint16>(entries[i][1], entry + 2);
    qToLittleEndian<quint32>(1, entry + 4);
    if (entries[i][1] == 3) {
      qToLittleEndian<quint16>(quint16(values[i]), entry + 8);
      qToLittleEndian<quint16>(0, entry + 10);
    } else {
      qToLittleEndian<quint32>(values[i], entry + 8);
    }
    tiff.append(entry, 12);
  }
  tiff.append(QByteArray(4, '\0'));  // no further directory
  return tiff + QByteArray(200 - tiff.size() + 64, '\x80');
}

// A lossless WebP header that claims any size up to 16384 x 16384, with a little data after it.
QByteArray WebpHeaderClaiming(quint32 width, quint32 height) {
  QByteArray lossless(5, '\0');
  lossless[0] = '\x2f';
  qToLittleEndian<quint32>((width - 1) | ((height - 1) << 14), lossless.data() + 1);
  lossless.append(QByteArray(64, '\x55'));
  return WebpFile("VP8L", lossless);
}

HeifOptions Heif(int orientation, const QByteArray& icc = {}, int nclxPrimaries = 0) {
  HeifOptions options;
  options.orientation = orientation;
  options.icc = icc;
  options.nclxPrimaries = nclxPrimaries;
  return options;
}

// A HEIC file whose image-size properties claim another size than it codes. 64 x 64 needs no cropping,
// which would otherwise give the size.
QByteArray HeicClaiming(quint32 width, quint32 height) {
  QByteArray heic = EncodeHeif(Quadrants({64, 64}), HeifCodec::Hevc);
  for (qsizetype ispe = heic.indexOf("ispe"); ispe >= 0; ispe = heic.indexOf("ispe", ispe + 1)) {
    qToBigEndian<quint32>(width, heic.data() + ispe + 8);
    qToBigEndian<quint32>(height, heic.data() + ispe + 12);
  }
  return heic;
}

// Display P3, the colour space of phone photographs.
QByteArray P3Profile() { return QColorSpace(QColorSpace::DisplayP3).iccProfile(); }

// The quadrants' sRGB colours as Display P3 numbers: shown without converting, they would come out
// dull (sRGB red is 234, 51, 35 in P3).
QImage P3Quadrants() {
  QImage image = Quadrants();
  image.setColorSpace(QColorSpace::SRgb);
  image.convertToColorSpace(QColorSpace::DisplayP3);
  return image;
}

QImage WithoutSpace(QImage image) {
  image.setColorSpace(QColorSpace());
  return image;
}

// Each test writes its files into a folder of its own.
class PictureFiles : public ::testing::Test {
protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
    return file.fileName();
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The message of the PictureError that loading the file throws, or a failure when it loads.
  static std::string FailureOf(const QString& path) {
    try {
      const QImage image = picture::LoadPicture(path);
      ADD_FAILURE() << path.toStdString() << " loaded, " << image.width() << " x " << image.height();
    } catch (const picture::PictureError& error) {
      return error.what();
    }
    return {};
  }

private:
  QTemporaryDir dir_;
};

struct Variant {
  const char* label;
  const char* file;
  std::function<QByteArray()> make;
  QSize size;
  std::function<QRgb(QRgb)> expected;  // the colour each quadrant should show
  int tolerance;                       // JPEG is lossy; the others must match exactly
};

QRgb Same(QRgb colour) { return colour; }

const Variant kVariants[] = {
    {"JpegColour", "photo.jpg", [] { return EncodeJpeg(Quadrants(), JpegKind::Colour); }, {64, 48}, Same, 12},
    {"JpegGrey", "grey.jpg", [] { return EncodeJpeg(Quadrants(), JpegKind::Grey); }, {64, 48}, Grey, 4},
    {"JpegProgressive", "progressive.jpg", [] { return EncodeJpeg(Quadrants(), JpegKind::Progressive); },
     {64, 48}, Same, 12},
    {"JpegCmyk", "cmyk.jpg", [] { return EncodeJpeg(Quadrants(), JpegKind::Cmyk); }, {64, 48}, Same, 12},
    {"JpegYcck", "ycck.jpg", [] { return EncodeJpeg(Quadrants(), JpegKind::Ycck); }, {64, 48}, Same, 12},
    {"JpegUpperCase", "PHOTO.JPG", [] { return EncodeJpeg(Quadrants(), JpegKind::Colour); }, {64, 48}, Same,
     12},
    {"JpegMixedCase", "photo.Jpeg", [] { return EncodeJpeg(Quadrants(), JpegKind::Colour); }, {64, 48}, Same,
     12},
    {"Bmp24", "photo.bmp", [] { return SaveBmp(Quadrants(), 24); }, {64, 48}, Same, 0},
    {"Bmp8Palette", "palette.BMP", [] { return SaveBmp(PaletteQuadrants(), 8); }, {64, 48}, Same, 0},
    {"Bmp8Grey", "grey.bmp", [] { return SaveBmp(GreyQuadrants(), 8); }, {64, 48}, Grey, 0},
    // Pixels that a run-length file skips must not show whatever memory held.
    {"Bmp8RunLengthSkipping", "rle.bmp", RunLengthQuadrants, {64, 48}, Same, 0},
    {"Png", "photo.png", [] { return Save(Quadrants(), "png"); }, {64, 48}, Same, 0},
    {"PngUpperCase", "PHOTO.PNG", [] { return Save(Quadrants(), "png"); }, {64, 48}, Same, 0},
    // CMYK without Adobe's marker counts ink upwards: the stored red, green, blue become their opposites.
    {"JpegCmykPlain", "plain-cmyk.jpg",
     [] {
       return ::EncodeJpeg(Quadrants(), JpegColour::Cmyk, 95,
                           [](jpeg_compress_struct& cinfo) { cinfo.write_Adobe_marker = FALSE; }, 0);
     },
     {64, 48}, [](QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }, 12},
    {"Gif", "photo.gif", [] { return GifQuadrants(); }, {64, 48}, Same, 0},
    // An animation shows its first frame, not the last one read.
    {"GifAnimated", "ANIMATED.GIF", [] { return GifQuadrants(true); }, {64, 48}, Same, 0},
    {"WebpLossless", "photo.webp", [] { return Save(Quadrants(), "webp"); }, {64, 48}, Same, 0},
    {"Tiff", "photo.tiff", [] { return Save(Quadrants(), "tiff"); }, {64, 48}, Same, 0},
    {"TifUpperCase", "PHOTO.TIF", [] { return Save(Quadrants(), "tiff"); }, {64, 48}, Same, 0},
    {"Heic", "IMG_0001.HEIC", [] { return EncodeHeif(Quadrants(), HeifCodec::Hevc); }, {64, 48}, Same, 16},
    {"Heif", "photo.heif", [] { return EncodeHeif(Quadrants(), HeifCodec::Hevc); }, {64, 48}, Same, 16},
    {"Avif", "photo.avif", [] { return EncodeHeif(Quadrants(), HeifCodec::Av1); }, {64, 48}, Same, 16},
    // Display P3 numbers with their profile come out as the sRGB colours they stand for.
    {"JpegP3", "p3.jpg",
     [] { return JpegWithProfile(EncodeJpeg(WithoutSpace(P3Quadrants()), JpegKind::Colour), P3Profile()); },
     {64, 48}, Same, 14},
    {"PngP3", "p3.png", [] { return Save(P3Quadrants(), "png"); }, {64, 48}, Same, 4},
    {"TiffP3", "p3.tif", [] { return Save(P3Quadrants(), "tiff"); }, {64, 48}, Same, 4},
    {"WebpP3", "p3.webp",
     [] { return WebpWith(Save(WithoutSpace(P3Quadrants()), "webp"), {kWidth, kHeight}, P3Profile(), {}); },
     {64, 48}, Same, 4},
    {"HeicP3Profile", "p3.heic",
     [] { return EncodeHeif(WithoutSpace(P3Quadrants()), HeifCodec::Hevc, Heif(1, P3Profile())); }, {64, 48},
     Same, 16},
    {"HeicP3Nclx", "p3-nclx.heic",
     [] { return EncodeHeif(WithoutSpace(P3Quadrants()), HeifCodec::Hevc, Heif(1, {}, 12)); }, {64, 48},
     Same, 16},
};

void PrintTo(const Variant& v, std::ostream* out) { *out << v.label; }

class LoadVariant : public PictureFiles, public ::testing::WithParamInterface<Variant> {};

// Guards the size, the channel order and the orientation of every decoder and variant.
TEST_P(LoadVariant, GivesTheFullPictureInItsColours) {
  const Variant& v = GetParam();
  const QImage image = picture::LoadPicture(Write(v.file, v.make()));
  ASSERT_EQ(image.size(), v.size);
  for (int q = 0; q < 4; ++q) {
      const QRgb got = image.pixel(kCentres[q]), want = v.expected(kColours[q]);
    SCOPED_TRACE(testing::Message() << "quadrant " << q << " got " << std::hex << got << " want " << want);
    EXPECT_NEAR(qRed(got), qRed(want), v.tolerance);
    EXPECT_NEAR(qGreen(got), qGreen(want), v.tolerance);
    EXPECT_NEAR(qBlue(got), qBlue(want), v.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, LoadVariant, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.label); });

enum class Container { Jpeg, Tiff, Webp, Heic };

struct Oriented {
  Container container;
  int orientation;
};

void PrintTo(const Oriented& o, std::ostream* out) { *out << int(o.container) << "/" << o.orientation; }

// The quadrants stored as they are, with a note that they are to be shown turned by `orientation`.
QByteArray StoredWithOrientation(Container container, int orientation) {
  // Qt's flags for each EXIF value, as Qt's TIFF writer turns them into the tag.
  static const QImageIOHandler::Transformations kQtFlags[9] = {
      {}, QImageIOHandler::TransformationNone, QImageIOHandler::TransformationMirror,
      QImageIOHandler::TransformationRotate180, QImageIOHandler::TransformationFlip,
      QImageIOHandler::TransformationFlipAndRotate90, QImageIOHandler::TransformationRotate90,
      QImageIOHandler::TransformationMirrorAndRotate90, QImageIOHandler::TransformationRotate270};
  switch (container) {
    case Container::Jpeg:
      return JpegWithOrientation(EncodeJpeg(Quadrants(), JpegKind::Colour), orientation);
    case Container::Tiff:
      return Save(Quadrants(), "tiff", kQtFlags[orientation]);
    case Container::Webp:
      return WebpWith(Save(Quadrants(), "webp"), {kWidth, kHeight}, {}, ExifBlock(orientation));
    case Container::Heic:
      return EncodeHeif(Quadrants(), HeifCodec::Hevc, Heif(orientation));
  }
  return {};
}

// Where the shown pixel (x, y) lies in the stored picture, by the EXIF definition of each value.
QPoint StoredPoint(int orientation, int x, int y) {
  const int w = kWidth, h = kHeight;
  switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
  }
}

class LoadOriented : public PictureFiles, public ::testing::WithParamInterface<Oriented> {};

// Guards against a photograph shown sideways or mirrored, or turned the wrong way for any of the eight values.
TEST_P(LoadOriented, ShowsThePictureTheWayUpItWasTaken) {
  const Oriented& o = GetParam();
  static const char* kNames[] = {"photo.jpg", "photo.tif", "photo.webp", "photo.heic"};
  const QImage image =
      picture::LoadPicture(Write(kNames[int(o.container)], StoredWithOrientation(o.container, o.orientation)));
  const QSize turned = o.orientation >= 5 ? QSize(kHeight, kWidth) : QSize(kWidth, kHeight);
  ASSERT_EQ(image.size(), turned);
  const QImage stored = Quadrants();
  const int w = turned.width(), h = turned.height();
  for (const QPoint at : {QPoint(w / 4, h / 4), QPoint(w * 3 / 4, h / 4), QPoint(w / 4, h * 3 / 4),
                          QPoint(w * 3 / 4, h * 3 / 4)}) {
    const QRgb got = image.pixel(at), want = stored.pixel(StoredPoint(o.orientation, at.x(), at.y()));
    SCOPED_TRACE(testing::Message() << "at " << at.x() << "," << at.y() << " got " << std::hex << got
                                    << " want " << want);
    EXPECT_NEAR(qRed(got), qRed(want), 16);
    EXPECT_NEAR(qGreen(got), qGreen(want), 16);
    EXPECT_NEAR(qBlue(got), qBlue(want), 16);
  }
}

std::vector<Oriented> AllOrientations() {
  std::vector<Oriented> all;
  for (Container c : {Container::Jpeg, Container::Tiff, Container::Webp, Container::Heic}) {
    for (int orientation = 1; orientation <= 8; ++orientation) all.push_back({c, orientation});
  }
  return all;
}

std::string OrientedName(const ::testing::TestParamInfo<Oriented>& info) {
  static const char* kNames[] = {"Jpeg", "Tiff", "Webp", "Heic"};
  return kNames[int(info.param.container)] + std::to_string(info.param.orientation);
}

INSTANTIATE_TEST_SUITE_P(Orientations, LoadOriented, ::testing::ValuesIn(AllOrientations()), OrientedName);

// An icon holds several images; the largest one must be shown, wherever it stands in the file.
TEST_F(PictureFiles, IconGivesItsLargestImage) {
  const QRgb small = qRgb(255, 0, 0), large = qRgb(255, 0, 255), middle = qRgb(0, 0, 255);
  const QString path =
      Write("faces.ico", IconOf({Filled(16, small), Filled(48, large), Filled(32, middle)}));
  const QImage image = picture::LoadPicture(path);
  ASSERT_EQ(image.size(), QSize(48, 48));
  EXPECT_EQ(QColor(image.pixel(24, 24)), QColor(large));
}

// Qt's own allocation limit (128 MB) would refuse a 144 MB picture that is within ours.
TEST_F(PictureFiles, LargeLegalBmpLoads) {
  const QString path = Write("large.bmp", BmpHeaderClaiming(6000, 6000, 24));
  QFile file(path);
  ASSERT_TRUE(file.resize(54 + qint64(6000) * 6000 * 3));  // sparse: black pixels cost no writing
  const QImage image = picture::LoadPicture(path);
  EXPECT_EQ(image.size(), QSize(6000, 6000));
}

struct Failure {
  const char* label;
  const char* file;
  std::function<QByteArray()> make;  // nothing: the file is not created
  const char* cause;                 // expected after 'Cannot load the picture "<path>": '
};

QByteArray Truncated() {
  const QByteArray jpeg = EncodeJpeg(Noise(128, 128), JpegKind::Colour);
  const qsizetype data = StartOfScan(jpeg) + 14;
  return jpeg.left(data + (jpeg.size() - data) / 2);
}

QByteArray TruncatedProgressive() {
  const QByteArray jpeg = EncodeJpeg(Noise(128, 128), JpegKind::Progressive);
  return jpeg.left(jpeg.size() * 3 / 4);
}

// Huffman code counts that add up to more than 256 codes.
QByteArray BadHuffmanTable() {
  QByteArray jpeg = EncodeJpeg(Quadrants(), JpegKind::Colour);
  const qsizetype table = jpeg.indexOf("\xff\xc4");
  for (int i = 0; i < 16; ++i) jpeg[table + 5 + i] = char(0x40);
  return jpeg;
}

const Failure kFailures[] = {
    {"Missing", "absent.jpg", nullptr, "File not found"},
    {"MissingBmp", "absent.bmp", nullptr, "File not found"},
    {"EmptyJpeg", "empty.jpg", [] { return QByteArray(); }, "The file is empty"},
    {"EmptyPng", "empty.png", [] { return QByteArray(); }, "The file is empty"},
    {"TruncatedJpeg", "cut.jpg", Truncated, "Premature end of JPEG file"},
    {"TruncatedProgressive", "cut-progressive.jpg", TruncatedProgressive, "Premature end of JPEG file"},
    {"JpegCutInHeader", "header.jpg", [] { return EncodeJpeg(Quadrants(), JpegKind::Colour).left(300); },
     "Premature end of JPEG file"},
    {"DamagedJpeg", "damaged.jpg", BadHuffmanTable, "Bogus Huffman table definition"},
    {"JpegClaimingHugeSize", "huge.jpg", [] { return JpegHeaderClaiming(65000, 65000); },
     "The picture is too large (65000 x 65000 pixels)"},
    {"JpegJustOverLimit", "over.jpg", [] { return JpegHeaderClaiming(16384, 8193); },
     "The picture is too large (16384 x 8193 pixels)"},
    {"EndlessProgressiveScans", "scans.jpg", [] { return EncodeJpeg(Quadrants({8, 8}), JpegKind::ManyScans); },
     "The picture has more than 1000 scans"},
    // The extension decides, as for every picture: a PNG named .jpg is refused, not guessed.
    {"PngNamedJpeg", "really-png.jpg", [] { return Save(Quadrants(), "png"); },
     "Not a JPEG file: starts with 0x89 0x50"},
    {"PngNamedBmp", "really-png.bmp", [] { return Save(Quadrants(), "png"); }, "Unable to read image data"},
    // Qt's reader tells the size up to its own cap of 16384 x 16384 pixels, and nothing beyond.
    {"BmpOverLimit", "over.bmp", [] { return BmpHeaderClaiming(16384, 16384, 24); },
     "The picture is too large (16384 x 16384 pixels)"},
    {"BmpClaimingHugeSize", "huge.bmp", [] { return BmpHeaderClaiming(100000, -100000, 24); },
     "The picture is too large (100000 x 100000 pixels)"},
    // Qt's reader would return the picture with its missing rows left as uninitialised memory.
    {"TruncatedBmp", "cut.bmp", [] { return SaveBmp(Quadrants(), 24).left(3000); },
     "Premature end of BMP file"},
    {"TruncatedPaletteBmp", "cut8.bmp", [] { return SaveBmp(PaletteQuadrants(), 8).left(2000); },
     "Premature end of BMP file"},
    // Read as Qt reads the header, or the picture is whatever memory held.
    {"BmpUnknownHeaderWithoutPixels", "odd.bmp", UnknownHeaderWithoutPixels, "Premature end of BMP file"},
    {"TruncatedPng", "cut.png", [] { return Save(Noise(64, 64), "png").left(2000); },
     "Unable to read image data"},
    {"Jpeg12Bit", "12bit.jpg", [] { return JpegHeaderClaiming(64, 48, 12); },
     "JPEG pictures with 12-bit samples are not supported"},
    {"TruncatedGif", "cut.gif", [] { return GifQuadrants().left(400); }, "Premature end of GIF file"},
    {"GifClaimingHugeSize", "huge.gif", [] {
       QByteArray gif = GifQuadrants();
       for (int at : {6, 8, 0x1d, 0x1f}) gif[at] = gif[at + 1] = '\xff';
       return gif;
     }, "The picture is too large (65535 x 65535 pixels)"},
    {"TruncatedWebp", "cut.webp", [] { return Save(Noise(64, 64), "webp").left(2000); },
     "Unable to read image data"},
    {"WebpClaimingHugeSize", "huge.webp", [] { return WebpHeaderClaiming(16384, 16384); },
     "The picture is too large (16384 x 16384 pixels)"},
    {"TruncatedTiff", "cut.tiff", [] { return Save(Noise(64, 64), "tiff").left(3000); },
     "Unable to read image data"},
    {"TiffClaimingHugeSize", "huge.tif", [] { return TiffHeaderClaiming(100000, 100000); },
     "The picture is too large (100000 x 100000 pixels)"},
    {"TruncatedHeic", "cut.heic", [] { return EncodeHeif(Noise(64, 64), HeifCodec::Hevc).left(600); },
     "Invalid input: Unexpected end of file: Extent in iloc box references data outside of file bounds "
     "(points to file position 358)"},
    {"HeicClaimingHugeSize", "huge.heic", [] { return HeicClaiming(20000, 20000); },
     "The picture is too large (20000 x 20000 pixels)"},
    {"PngNamedHeic", "really-png.heic", [] { return Save(Quadrants(), "png"); }, "Invalid input: No 'ftyp' box"},
    {"JpegNamedWebp", "really-jpeg.webp", [] { return EncodeJpeg(Quadrants(), JpegKind::Colour); },
     "Unable to read image data"},
    // A placeable header cut after its key; the player's own cases are in the metafile tests.
    {"Metafile", "drawing.wmf", [] { return QByteArray("\xd7\xcd\xc6\x9a", 4); },
     "The metafile is damaged (record 0)"},
    {"EnhancedMetafile", "drawing.EMF", nullptr, "File not found"},
};

void PrintTo(const Failure& f, std::ostream* out) { *out << f.label; }

class LoadFailure : public PictureFiles, public ::testing::WithParamInterface<Failure> {};

// Guards against a crash, an exit() from libjpeg, a half-grey picture or a message without the cause.
TEST_P(LoadFailure, ThrowsNamingFileAndCause) {
  const Failure& f = GetParam();
  const QString path = f.make ? Write(f.file, f.make()) : Path(f.file);
  EXPECT_EQ(FailureOf(path), "Cannot load the picture \"" + path.toStdString() + "\": " + f.cause);
}

INSTANTIATE_TEST_SUITE_P(Failures, LoadFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.label); });

// The extension is judged before the file is opened, and named as written.
TEST_F(PictureFiles, UnknownExtensionIsNamedAsWritten) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"photo.xcf", "Unknown picture file extension (.xcf)"},
      {"PHOTO.PSD", "Unknown picture file extension (.PSD)"},
      {"archive.jpg.gz", "Unknown picture file extension (.gz)"},
      {"README", "Unknown picture file extension ()"},
      {"photo.", "Unknown picture file extension (.)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf(Write(c.file, Save(Quadrants(), "png"))), c.message) << c.file;
  }
  EXPECT_EQ(FailureOf(Path("absent.jxl")), "Unknown picture file extension (.jxl)");
  EXPECT_EQ(FailureOf(Path("folder.d/README")), "Unknown picture file extension ()");
}

// A folder or a file without read permission must give the system's cause, not a crash or a guess.
TEST_F(PictureFiles, UnreadableFileGivesAccessDenied) {
  ASSERT_TRUE(QDir(Path("")).mkdir("folder.jpg"));
  EXPECT_THAT(FailureOf(Path("folder.jpg")), HasSubstr("\": File access denied"));

  if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  const QString locked = Write("locked.png", Save(Quadrants(), "png"));
  ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
  EXPECT_EQ(FailureOf(locked), "Cannot load the picture \"" + locked.toStdString() + "\": File access denied");
}

// The size from the header is the size the whole load gives, turned: a mismatch would ask about the wrong
// pictures or scale them out of shape.
class HeaderSize : public PictureFiles, public ::testing::WithParamInterface<Variant> {};

TEST_P(HeaderSize, IsTheLoadedSize) {
  const Variant& v = GetParam();
  const QString path = Write(v.file, v.make());
  EXPECT_EQ(picture::TurnedSizeFromHeader(path), picture::LoadPicture(path).size());
}

INSTANTIATE_TEST_SUITE_P(Variants, HeaderSize, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.label); });

class HeaderSizeOriented : public PictureFiles, public ::testing::WithParamInterface<Oriented> {};

TEST_P(HeaderSizeOriented, IsTheTurnedSize) {
  const Oriented& o = GetParam();
  static const char* kNames[] = {"photo.jpg", "photo.tif", "photo.webp", "photo.heic"};
  const QString path = Write(kNames[int(o.container)], StoredWithOrientation(o.container, o.orientation));
  EXPECT_EQ(picture::TurnedSizeFromHeader(path), o.orientation >= 5 ? QSize(kHeight, kWidth) : QSize(kWidth, kHeight));
}

INSTANTIATE_TEST_SUITE_P(Orientations, HeaderSizeOriented, ::testing::ValuesIn(AllOrientations()), OrientedName);

// Guards against the header read taking the first image of an icon, trusting a size over the limit, or
// passing a missing file for a size.
TEST_F(PictureFiles, HeaderSizeOfIconsLimitsAndMissingFiles) {
  EXPECT_EQ(picture::TurnedSizeFromHeader(
                Write("faces.ico", IconOf({Filled(16, qRgb(1, 2, 3)), Filled(48, qRgb(1, 2, 3)), Filled(32, 0)}))),
            QSize(48, 48));
  const struct {
    const char* file;
    std::function<QByteArray()> make;
    const char* cause;
  } failures[] = {
      {"absent.jpg", nullptr, "File not found"},
      {"absent.png", nullptr, "File not found"},
      {"absent.heic", nullptr, "File not found"},
      {"huge.jpg", [] { return JpegHeaderClaiming(65000, 65000); }, "The picture is too large (65000 x 65000 pixels)"},
      {"huge.bmp", [] { return BmpHeaderClaiming(100000, -100000, 24); },
       "The picture is too large (100000 x 100000 pixels)"},
      {"huge.tif", [] { return TiffHeaderClaiming(100000, 100000); }, "The picture is too large (100000 x 100000 pixels)"},
      {"huge.heic", [] { return HeicClaiming(20000, 20000); }, "The picture is too large (20000 x 20000 pixels)"},
      {"header.jpg", [] { return EncodeJpeg(Quadrants(), JpegKind::Colour).left(100); }, "Premature end of JPEG file"},
  };
  for (const auto& f : failures) {
    const QString path = f.make ? Write(f.file, f.make()) : Path(f.file);
    try {
      const QSize size = picture::TurnedSizeFromHeader(path);
      ADD_FAILURE() << f.file << " gave " << size.width() << " x " << size.height();
    } catch (const picture::PictureError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot load the picture \"" + path.toStdString() + "\": " + f.cause);
    }
  }
}

// A thumbnail is the picture turned the way up it was taken and no larger than 96 x 96, of a JPEG decoded
// reduced; a small picture is not enlarged.
TEST_F(PictureFiles, ThumbnailIsTurnedAndFitsItsBox) {
  const QImage big = Quadrants({640, 480});
  const QString sideways = Write("IMG_0001.JPG", JpegWithOrientation(EncodeJpeg(big, JpegKind::Colour), 6));
  const QImage thumbnail = picture::Thumbnail(sideways);
  ASSERT_EQ(thumbnail.size(), QSize(72, 96));
  // Turned clockwise: the stored bottom left (blue) is the top left now, the stored top left (red) the top right.
  EXPECT_NEAR(qBlue(thumbnail.pixel(18, 24)), 255, 24);
  EXPECT_NEAR(qRed(thumbnail.pixel(54, 24)), 255, 24);
  EXPECT_NEAR(qGreen(thumbnail.pixel(54, 24)), 0, 24);

  EXPECT_EQ(picture::Thumbnail(Write("small.png", Save(Quadrants(), "png"))).size(), QSize(64, 48));
  EXPECT_EQ(picture::Thumbnail(Write("wide.png", Save(Quadrants({400, 100}), "png"))).size(), QSize(96, 24));
}

// A reduced JPEG still covers the size asked for (or the scaled copy would be enlarged from too few
// pixels), turned; and a scaled copy made from it matches one made from the whole picture.
TEST_F(PictureFiles, ReducedJpegCoversTheSizeAskedFor) {
  const QImage big = Quadrants({800, 600});
  const QString path = Write("photo.jpg", JpegWithOrientation(EncodeJpeg(big, JpegKind::Colour), 8));
  for (const QSize atLeast : {QSize(100, 100), QSize(150, 201), QSize(600, 800), QSize(1, 1)}) {
    const QImage reduced = picture::LoadReducedPicture(path, atLeast);
    SCOPED_TRACE(testing::Message() << atLeast.width() << " x " << atLeast.height() << " gave " << reduced.width()
                                    << " x " << reduced.height());
    EXPECT_GE(reduced.width(), atLeast.width());
    EXPECT_GE(reduced.height(), atLeast.height());
    EXPECT_EQ(reduced.width() * 4, reduced.height() * 3) << "not turned";
  }
  EXPECT_EQ(picture::LoadReducedPicture(path, {75, 100}).size(), QSize(75, 100)) << "not reduced to 1/8";
  const QImage copy = picture::LoadPicture(Write("copy.jpg", picture::ScaledCopyOfFile(path, {150, 200}).bytes));
  const QImage whole = picture::LoadPicture(Write("whole.jpg", picture::EncodeScaled(picture::LoadPicture(path), {150, 200}).bytes));
  ASSERT_EQ(copy.size(), QSize(150, 200));
  for (const QPoint at : {QPoint(37, 50), QPoint(112, 50), QPoint(37, 150), QPoint(112, 150)}) {
    EXPECT_NEAR(qRed(copy.pixel(at)), qRed(whole.pixel(at)), 12);
    EXPECT_NEAR(qGreen(copy.pixel(at)), qGreen(whole.pixel(at)), 12);
    EXPECT_NEAR(qBlue(copy.pixel(at)), qBlue(whole.pixel(at)), 12);
  }
}

}  // namespace
