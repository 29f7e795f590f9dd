#include "picture/loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "picture/gif_decoder.h"
#include "picture/heif_decoder.h"
#include "picture/jpeg_decoder.h"
#include "picture/metafile.h"
#include "picture/colour.h"
#include "picture/orientation.h"
#include "picture/picture_file.h"
#include "picture/webp_exif.h"

namespace picture {
namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

private:
  int fd_;
};

// Opened with POSIX calls so that the cause is the errno the user knows ("File not found",
// "File access denied"), which QFile does not give. `status` receives the file's size and times.
int OpenPictureFile(const QString& path, struct stat* status) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailWithErrno(path, errno);
  FileDescriptor file(fd);
  if (::fstat(fd, status) != 0) FailWithErrno(path, errno);
  if (S_ISDIR(status->st_mode)) FailWithErrno(path, EISDIR);
  // No picture within the limit needs more than its pixels and a little room for headers and palette.
  if (status->st_size > kMaxPictureBytes + (1 << 20)) {
    Fail(path, QStringLiteral("The file is too large (%1 bytes)").arg(qint64(status->st_size)));
  }
  return file.release();
}

QByteArray ReadFile(const QString& path) {
  struct stat status {};
  const FileDescriptor file(OpenPictureFile(path, &status));
  QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(path, errno);
    }
    if (n == 0) break;  // the file shrank since fstat
    filled += n;
  }
  bytes.truncate(filled);
  return bytes;
}

// A JPEG is read as it is decoded and only its visible part is decoded: a 24-megapixel photograph in a
// screen-sized area costs the area's pixels, not the photograph's.
VisiblePicture LoadVisibleJpeg(const QString& path, QSize area) {
  struct stat status {};
  FileDescriptor file(OpenPictureFile(path, &status));
  if (status.st_size == 0) Fail(path, QStringLiteral("The file is empty"));
  const std::unique_ptr<FILE, int (*)(FILE*)> stream(::fdopen(file.get(), "rb"), ::fclose);
  if (!stream) FailWithErrno(path, errno);
  file.release();  // the stream closes it now

  VisiblePicture visible;
  const JpegWindowChooser choose = [&](QSize stored, int orientation) {
    visible.fullSize = TurnedSize(stored, orientation);
    const QRect shown = VisiblePart(visible.fullSize, area);
    visible.origin = shown.topLeft();
    return StoredRect(shown, stored, orientation);
  };
  QString cause;
  JpegPart part = DecodeJpegPart(stream.get(), choose, &cause);
  if (part.pixels.isNull()) Fail(path, cause);
  visible.pixels = Oriented(std::move(part.pixels), part.orientation);
  ConvertToSrgb(visible.pixels);
  return visible;
}

void CheckSize(const QString& path, QSize size) {
  if (size.isValid() && !PictureSizeAllowed(size.width(), size.height())) {
    Fail(path, TooLargeCause(size.width(), size.height()));
  }
}

// Qt's BMP reader gives no size at all for a header beyond its own cap (16384 x 16384 pixels), and
// fills the rest of a truncated file with whatever memory held: both are judged here from the
// header, read as Qt reads it. BITMAPINFOHEADER and its successors (40, 64, 108, 124 bytes) have 32-bit
// sizes and a compression field; Qt takes any other size for BITMAPCOREHEADER, with 16-bit signed
// sizes. The pixels start at the file header's offset, but never before the end of the info header.
void CheckBmp(const QString& path, const QByteArray& bytes) {
  if (bytes.size() < 26 || !bytes.startsWith("BM")) return;  // Qt's reader says what is wrong
  const char* header = bytes.constData() + 14;
  const quint32 headerSize = qFromLittleEndian<quint32>(header);
  qint64 width = 0, height = 0;
  int bitsPerPixel = 0;
  bool uncompressed = true;
  if (headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124) {
    if (bytes.size() < 14 + 40) return;
    width = qFromLittleEndian<qint32>(header + 4);
    height = qAbs(qint64(qFromLittleEndian<qint32>(header + 8)));
    bitsPerPixel = qFromLittleEndian<quint16>(header + 14);
    const quint32 compression = qFromLittleEndian<quint32>(header + 16);
    uncompressed = compression == 0 || compression == 3 || compression == 6;  // RGB, (alpha) bit fields
  } else {
    width = qFromLittleEndian<qint16>(header + 4);
    height = qAbs(qint64(qFromLittleEndian<qint16>(header + 6)));
    bitsPerPixel = qFromLittleEndian<quint16>(header + 10);
  }
  if (width <= 0 || height <= 0) return;
  if (!PictureSizeAllowed(width, height)) Fail(path, TooLargeCause(width, height));

  const qint64 stride = (width * bitsPerPixel + 31) / 32 * 4;
  const qint64 pixelStart =
      qMax<qint64>(qFromLittleEndian<quint32>(bytes.constData() + 10), 14 + qint64(headerSize));
  if (uncompressed && pixelStart + stride * height > bytes.size()) {
    Fail(path, QStringLiteral("Premature end of BMP file"));
  }
}

struct QtReading {
  // An icon holds several images: the largest one is taken. Elsewhere the first one is the picture (the
  // first frame of an animation, the first page of a TIFF).
  bool largest = false;
  // Pixels that the file never sets (skipped by a run-length BMP) are 0, not whatever memory held: Qt's
  // reader writes into an image of the right size and format when it is given one.
  bool zeroFirst = false;
};

// Qt's readers for the formats that need no decoder of ours, the format forced as the extension says.
// *orientation receives what the reader found in the file (a TIFF's orientation tag).
QImage ReadWithQt(const QString& path, const QByteArray& bytes, const char* format, QtReading how,
                  int* orientation) {
  // Qt's own limit is lower than ours and would refuse a large but legal picture with a generic text. It
  // is one setting of the whole program, made once: the next picture is read on a worker thread.
  static const bool limitSet = (QImageReader::setAllocationLimit(int(kMaxPictureBytes / (1024 * 1024))), true);
  Q_UNUSED(limitSet);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(false);  // turned here, as every other format is

  QImage largest;
  const int count = how.largest ? qMax(reader.imageCount(), 1) : 1;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    CheckSize(path, reader.size());
    QImage image;
    if (how.zeroFirst) {
      // Qt's allocation limit is not applied to an image it is given: ours must be, before allocating.
      const qint64 width = reader.size().width();
      const qint64 height = qAbs(qint64(reader.size().height()));  // a top-down BMP gives it negative
      if (width > 0 && height > 0 && reader.imageFormat() != QImage::Format_Invalid) {
        if (!PictureSizeAllowed(width, height)) Fail(path, TooLargeCause(width, height));
        image = QImage(int(width), int(height), reader.imageFormat());
        image.fill(0);
      }
    }
    if (!reader.read(&image) || image.isNull()) Fail(path, reader.errorString());
    if (qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height()) {
      largest = image;
      *orientation = OrientationOf(reader.transformation());
    }
  }
  return largest;
}

QImage Decoded(const QString& path, QImage image, const QString& cause) {
  if (image.isNull()) Fail(path, cause);
  return image;
}

}  // namespace

QRect VisiblePart(QSize picture, QSize area) {
  const QRect whole(QPoint(0, 0), picture);
  if (area.isEmpty()) return whole;
  // The picture control's placement: truncating division, so an odd overhang cuts one pixel more on the
  // right and bottom.
  const QPoint place((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2);
  return QRect(-place, area) & whole;
}

QImage LoadPicture(const QString& path) { return LoadVisiblePicture(path, QSize()).pixels; }

VisiblePicture LoadVisiblePicture(const QString& path, QSize area) {
  // An unknown extension is refused before the file is opened.
  if (FormatOf(path) == Format::Jpeg) return LoadVisibleJpeg(path, area);
  // The other formats cannot decode a part: what is not seen is let go at once.
  VisiblePicture visible;
  visible.pixels = DecodePicture(ReadFile(path), path);
  visible.fullSize = visible.pixels.size();
  const QRect shown = VisiblePart(visible.fullSize, area);
  visible.origin = shown.topLeft();
  if (shown.size() != visible.fullSize) visible.pixels = visible.pixels.copy(shown);
  return visible;
}

QImage DecodePicture(const QByteArray& bytes, const QString& path) {
  const Format format = FormatOf(path);
  if (bytes.isEmpty()) Fail(path, QStringLiteral("The file is empty"));
  QImage image;
  QString cause;
  int orientation = 1;
  switch (format) {
    case Format::Jpeg:
      image = Decoded(path, DecodeJpeg(bytes, &cause), cause);
      orientation = ExifOrientation(bytes);
      break;
    case Format::Bmp:
      CheckBmp(path, bytes);
      image = ReadWithQt(path, bytes, "bmp", {.zeroFirst = true}, &orientation);
      break;
    case Format::Icon:
      image = ReadWithQt(path, bytes, "ico", {.largest = true}, &orientation);
      break;
    case Format::Png:
      image = ReadWithQt(path, bytes, "png", {}, &orientation);
      break;
    case Format::Gif:
      // A whole file ends with the trailer; a frame cut short inside one keeps what arrived.
      if (!bytes.endsWith(';')) Fail(path, QStringLiteral("Premature end of GIF file"));
      // giflib, not Qt's reader: Qt fills what the first frame leaves uncovered from a local colour table
      // that it has not read yet, which is whatever memory held.
      image = Decoded(path, DecodeGif(bytes, &cause), cause);
      break;
    case Format::Webp:
      image = ReadWithQt(path, bytes, "webp", {}, &orientation);
      orientation = ExifOrientation(WebpExif(bytes));
      break;
    case Format::Tiff:
      image = ReadWithQt(path, bytes, "tiff", {}, &orientation);
      break;
    case Format::Heif:
      image = Decoded(path, DecodeHeif(bytes, &cause), cause);  // turned by libheif already
      break;
    case Format::Wmf:
    case Format::Emf:
      image = Decoded(path, DecodeMetafile(bytes, format == Format::Wmf ? MetafileFormat::Wmf : MetafileFormat::Emf, &cause),
                      cause);
      break;
  }
  image = Oriented(std::move(image), orientation);
  ConvertToSrgb(image);
  return image;
}

QStringList PictureExtensions() {
  return {"jpg", "jpeg", "bmp", "ico", "png", "gif", "webp", "tif", "tiff", "heic", "heif", "avif", "wmf", "emf"};
}

}  // namespace picture
