#pragma once
// The size of a picture read from its file's header, without decoding its pixels.
#include <QSize>
#include <QString>

namespace picture {

// The size LoadPicture would give the picture file at path, turned the way up it was taken, read from
// the header: JPEG's frame header and EXIF orientation, PNG's IHDR, HEIF's item size with its rotation,
// the headers of WebP (with its EXIF orientation), GIF, TIFF (with its orientation tag), BMP and ICO (its
// largest image), and the metafiles' own size rules. Never an invalid size.
// Throws PictureError as LoadPicture does for a file it cannot read or whose header tells no size or one
// over the limit; damage beyond the header is not looked for.
QSize TurnedSizeFromHeader(const QString& path);

}  // namespace picture
