#pragma once
// The size limit that every picture decoder applies before it allocates the pixels.
#include <QString>
#include <QtGlobal>

namespace picture {

// The largest picture the loaders accept: 128 Mi pixels, that is 512 MB at 32 bits a pixel.
// Larger headers are refused before anything is allocated for the pixels.
inline constexpr qint64 kMaxPicturePixels = qint64(128) * 1024 * 1024;
inline constexpr qint64 kMaxPictureBytes = kMaxPicturePixels * 4;

// True when a picture of this size is within kMaxPicturePixels.
bool PictureSizeAllowed(qint64 width, qint64 height);

// The cause given for a picture over the limit: "The picture is too large (W x H pixels)".
QString TooLargeCause(qint64 width, qint64 height);

}  // namespace picture
