#pragma once
// Loading of picture files for the picture control and the editor's preview.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "data/errors.h"
#include "picture/limits.h"

namespace picture {

// A picture that could not be loaded; the message names the file and the cause.
class PictureError : public PortrixError {
public:
  using PortrixError::PortrixError;
};

// Loads a picture file, its format chosen by the file's extension in any letter case: jpg/jpeg
// (libjpeg-turbo), bmp, ico (its largest image), png, webp, tif/tiff (Qt's readers), gif (its first
// frame, giflib), heic/heif/avif (libheif), and the metafiles wmf and emf (drawn by our player at their own
// size). The picture comes turned the way up it was taken (EXIF orientation, HEIF rotation and
// mirroring) and in sRGB (an embedded profile or colour description converted), so its size is the
// turned size. Never returns a null image.
// Throws PictureError: "Unknown picture file extension (.xyz)" for an extension it does not know,
// otherwise 'Cannot load the picture "<path>": <cause>' (missing, unreadable, damaged, too large).
QImage LoadPicture(const QString& path);

// The part of a picture that an area shows, where the picture lies centred in it at its own size.
struct VisiblePicture {
  QImage pixels;   // only the part that is seen
  QSize fullSize;  // the whole picture's own size, turned
  QPoint origin;   // where the pixels lie in the whole picture
};

// The part of a picture of that size that an area of that size shows, placed as the picture control
// places it; the whole picture for an empty area.
QRect VisiblePart(QSize picture, QSize area);

// LoadPicture, but only the part that an area of that size shows is kept, and of a JPEG only that part
// is decoded; an empty area gives the whole picture. The same errors as LoadPicture.
VisiblePicture LoadVisiblePicture(const QString& path, QSize area);

// What LoadPicture makes of `bytes` as the content of the file at path, which is not opened: the same
// image or the same PictureError, less the errors of reading the file.
QImage DecodePicture(const QByteArray& bytes, const QString& path);

// The extensions LoadPicture reads, lower case, without the dot, for a file dialog's filter.
QStringList PictureExtensions();

}  // namespace picture
