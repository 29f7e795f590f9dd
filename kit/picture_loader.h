#pragma once
// Loading of picture files for the picture control and the editor's preview.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "data/errors.h"

namespace kit {

// A picture that could not be loaded; the message names the file and the cause.
class PictureError : public PortrixError {
public:
  using PortrixError::PortrixError;
};

// The largest picture the loaders accept: 128 Mi pixels, that is 512 MB at 32 bits a pixel.
// Larger headers are refused before anything is allocated for the pixels.
inline constexpr qint64 kMaxPicturePixels = qint64(128) * 1024 * 1024;
inline constexpr qint64 kMaxPictureBytes = kMaxPicturePixels * 4;

// True when a picture of this size is within kMaxPicturePixels.
bool PictureSizeAllowed(qint64 width, qint64 height);

// The cause given for a picture over the limit: "The picture is too large (W x H pixels)".
QString TooLargeCause(qint64 width, qint64 height);

// Loads a picture file, its format chosen by the file's extension in any letter case:
// jpg/jpeg (libjpeg-turbo), bmp, ico (its largest image), png, and the metafiles wmf and emf (drawn by
// our player at their own size). Never returns a null image.
// Throws PictureError: "Unknown picture file extension (.xyz)" for an extension it does not know,
// otherwise 'Cannot load the picture "<path>": <cause>' (missing, unreadable, damaged, too large).
QImage LoadPicture(const QString& path);

// What LoadPicture makes of `bytes` as the content of the file at path, which is not opened: the same
// image or the same PictureError, less the errors of reading the file.
QImage DecodePicture(const QByteArray& bytes, const QString& path);

// The extensions LoadPicture reads, lower case, without the dot, for a file dialog's filter.
QStringList PictureExtensions();

}  // namespace kit
