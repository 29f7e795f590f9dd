/*
 * Maps a picture file's extension to the Format that picks its reader, and raises the PictureError
 * that every loading failure reports. Fail builds the message from the path and a cause;
 * FailWithErrno takes the cause from IoError's text for an errno value.
 */
#include "picture/picture_file.h"

#include <QFileInfo>

#include "picture/loader.h"

namespace picture {

void Fail(const QString& path, const QString& cause) {
  throw PictureError(QStringLiteral("Cannot load the picture \"%1\": %2").arg(path, cause).toStdString());
}

void FailWithErrno(const QString& path, int err) {
  Fail(path, QString::fromStdString(IoError::FromErrno(err).what()));
}

// Only the file name is searched for the last dot, so a dot in a folder name is never taken;
// "photo.JPG" gives ".JPG", compared as "jpg", and gives Jpeg, while an unknown extension is
// quoted as written in the error.
Format FormatOf(const QString& path) {
  // The extension as written, with its dot: "photo." gives ".", "photo" gives nothing.
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  const QString lower = extension.mid(1).toLower();
  if (lower == u"jpg" || lower == u"jpeg") return Format::Jpeg;
  if (lower == u"bmp") return Format::Bmp;
  if (lower == u"ico") return Format::Icon;
  if (lower == u"png") return Format::Png;
  if (lower == u"gif") return Format::Gif;
  if (lower == u"webp") return Format::Webp;
  if (lower == u"tif" || lower == u"tiff") return Format::Tiff;
  if (lower == u"heic" || lower == u"heif" || lower == u"avif") return Format::Heif;
  if (lower == u"wmf") return Format::Wmf;
  if (lower == u"emf") return Format::Emf;
  throw PictureError(QStringLiteral("Unknown picture file extension (%1)").arg(extension).toStdString());
}

}  // namespace picture
