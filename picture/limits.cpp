/*
 * Checks a picture's size against kMaxPicturePixels and words the cause given when it is over.
 */
#include "picture/limits.h"

namespace picture {

bool PictureSizeAllowed(qint64 width, qint64 height) {
  return width >= 0 && height >= 0 && width * height <= kMaxPicturePixels;
}

QString TooLargeCause(qint64 width, qint64 height) {
  return QStringLiteral("The picture is too large (%1 x %2 pixels)").arg(width).arg(height);
}

}  // namespace picture
