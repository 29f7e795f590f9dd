#pragma once
// Pictures read smaller than they are stored, where the format lets a decoder do less work: thumbnails and
// the source of screen-sized copies.
#include <QImage>
#include <QSize>
#include <QString>

namespace picture {

// The picture file at path as LoadPicture gives it (turned, in sRGB), but of a JPEG only as many pixels
// as cover atLeast: libjpeg decodes it reduced to 1/2, 1/4 or 1/8. Other formats come whole. The same
// errors as LoadPicture.
QImage LoadReducedPicture(const QString& path, QSize atLeast);

// The largest edge of a thumbnail.
inline constexpr int kThumbnailSize = 96;

// The picture turned the way up it was taken and scaled to fit kThumbnailSize x kThumbnailSize (a smaller
// one stays as it is). The same errors as LoadPicture.
QImage Thumbnail(const QString& path);

}  // namespace picture
