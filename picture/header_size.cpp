#include "picture/header_size.h"

#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "picture/jpeg_decoder.h"
#include "picture/limits.h"
#include "picture/loader.h"
#include "picture/metafile.h"
#include "picture/orientation.h"
#include "picture/picture_file.h"
#include "picture/webp_exif.h"

namespace picture {
namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

File OpenForReading(const QString& path) {
  File file(std::fopen(QFile::encodeName(path).constData(), "rbe"), std::fclose);
  if (!file) FailWithErrno(path, errno);
  return file;
}

QByteArray WholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    OpenForReading(path);  // says why, as the loader would
    Fail(path, file.errorString());
  }
  return file.readAll();
}

QSize Checked(const QString& path, QSize size) {
  if (!size.isValid() || size.isEmpty()) Fail(path, QStringLiteral("The picture has no size"));
  if (!PictureSizeAllowed(size.width(), size.height())) Fail(path, TooLargeCause(size.width(), size.height()));
  return size;
}

QSize JpegSize(const QString& path) {
  const File file = OpenForReading(path);
  QString cause;
  const JpegPart header = ReadJpegHeader(file.get(), &cause);
  if (!header.storedSize.isValid()) Fail(path, cause);
  return TurnedSize(header.storedSize, header.orientation);
}

QSize HeifSize(const QString& path) {
  OpenForReading(path);  // a missing or unreadable file gets the loader's cause
  const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
  if (!context) Fail(path, QStringLiteral("Not enough memory for the picture"));
  heif_error error = heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr);
  if (error.code != heif_error_Ok) Fail(path, QString::fromUtf8(error.message).trimmed());
  heif_image_handle* raw = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &raw);
  const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(raw, heif_image_handle_release);
  if (error.code != heif_error_Ok) Fail(path, QString::fromUtf8(error.message).trimmed());
  // libheif gives the item's size with its rotation and cropping applied, as it decodes it.
  return QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
}

const char* QtFormatName(Format format) {
  switch (format) {
    case Format::Png: return "png";
    case Format::Gif: return "gif";
    case Format::Tiff: return "tiff";
    case Format::Bmp: return "bmp";
    case Format::Icon: return "ico";
    default: return "webp";
  }
}

// Qt's readers read the header only for size(); an icon's images are each looked at, the largest taken.
QSize QtReaderSize(const QString& path, Format format, int* orientation) {
  OpenForReading(path);
  QImageReader reader(path, QtFormatName(format));
  reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(false);
  QSize size = reader.size();
  if (format == Format::Icon) {
    for (int i = 1; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
      const QSize next = reader.size();
      if (qint64(next.width()) * next.height() > qint64(size.width()) * size.height()) size = next;
    }
  }
  size.setHeight(qAbs(size.height()));  // a top-down BMP gives it negative
  if (!size.isValid() || size.isEmpty()) return LoadPicture(path).size();  // says what is wrong with it
  *orientation = OrientationOf(reader.transformation());
  return size;
}

}  // namespace

QSize TurnedSizeFromHeader(const QString& path) {
  const Format format = FormatOf(path);
  switch (format) {
    case Format::Jpeg:
      return Checked(path, JpegSize(path));
    case Format::Heif:
      return Checked(path, HeifSize(path));
    case Format::Wmf:
    case Format::Emf: {
      QString cause;
      const QSize size =
          MetafileSize(WholeFile(path), format == Format::Wmf ? MetafileFormat::Wmf : MetafileFormat::Emf, &cause);
      if (!size.isValid()) Fail(path, cause);
      return Checked(path, size);
    }
    default:
      break;
  }
  int orientation = 1;
  const QSize stored = QtReaderSize(path, format, &orientation);
  // The EXIF chunk of a WebP comes after its pixels: reading the file costs far less than decoding it.
  if (format == Format::Webp) orientation = ExifOrientation(WebpExif(WholeFile(path)));
  return Checked(path, TurnedSize(stored, orientation));
}

}  // namespace picture
