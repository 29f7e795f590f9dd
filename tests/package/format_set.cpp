// Writes one picture of every format the game reads into a folder, and the game "Formaty.pxg" that
// shows them all, for the tests that start the installed program.
// Usage: portrix_format_set FOLDER
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>

#include "tests/support/heif_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/metafile_writer.h"
#include "tests/support/photo_writer.h"

namespace {

bool Write(const QDir& folder, const QString& name, const QByteArray& bytes) {
  QFile file(folder.filePath(name));
  if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "format_set: cannot write %s\n", qPrintable(name));
    return false;
  }
  return true;
}

QByteArray Saved(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Many colours, so that a screenshot tells a shown picture from an empty window.
QImage Gradient() {
  QImage image(240, 180, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y, (x * y) % 256));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: portrix_format_set FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const QImage picture = Gradient();
  const QList<QRgb> palette = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(240, 240, 240)};
  QImage indexed(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < indexed.height(); ++y)
    for (int x = 0; x < indexed.width(); ++x) indexed.setPixel(x, y, palette[(x / 10 + y / 10) % 4]);

  // A metafile with text in it, so that a font is read as well.
  WmfWriter wmf(QRect(0, 0, 400, 300), 1440, 4);
  wmf.Add(0x020C, {300, 400}).Add(0x02FC, {0, 0xff, 0, 0}).Add(0x012D, {0});
  wmf.Add(0x041B, {200, 300, 20, 20});
  wmf.AddRaw(0x02FB, Words({-40, 0, 0, 0, 700}) + QByteArray("\0\0\0\0\0\0\0\0Arial", 13));
  wmf.Add(0x012D, {1}).AddRaw(0x0A32, Words({60, 40, 4, 0}) + QByteArray("Text", 4));
  EmfWriter emf({200, 150}, 4);
  emf.Add(39, {1, 0, 0x00ff00, 0}).Add(37, {1}).Add(43, {10, 10, 190, 140});

  struct Picture {
    const char* name;
    QByteArray bytes;
  };
  const Picture pictures[] = {
      {"JPEG.jpg", EncodeJpeg(picture, JpegColour::Rgb, 90)},
      {"HEIC.heic", EncodeHeif(picture, HeifCodec::Hevc)},
      {"AVIF.avif", EncodeHeif(picture, HeifCodec::Av1)},
      {"PNG.png", Saved(picture, "png")},
      {"WebP.webp", Saved(picture, "webp")},
      {"GIF.gif", Gif({indexed}, palette)},
      {"TIFF.tif", Saved(picture, "tiff")},
      {"BMP.bmp", Saved(picture, "bmp")},
      {"ICO.ico", Saved(indexed, "ico")},
      {"WMF.wmf", wmf.Bytes()},
      {"EMF.emf", emf.Bytes()},
  };
  QByteArray game;
  for (const Picture& p : pictures) {
    if (!Write(folder, QString::fromUtf8(p.name), p.bytes)) return 1;
    const QByteArray name(p.name);
    const qsizetype dot = name.lastIndexOf('.');
    game += name.left(dot) + " (" + name.mid(dot + 1) + ")\r\n";
  }
  return Write(folder, QStringLiteral("Formaty.pxg"), game) ? 0 : 1;
}
