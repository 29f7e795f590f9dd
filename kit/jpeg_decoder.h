#pragma once
// JPEG decoding with libjpeg-turbo called directly: about four times as fast as Qt's JPEG plugin.
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace kit {

// Decodes a whole JPEG file held in memory into a Format_RGB32 image (colour, grey, CMYK and YCCK;
// baseline and progressive), with the colour space of its embedded ICC profile when it has one. The
// EXIF orientation is not applied. On failure returns a null image and sets *cause to why: libjpeg's own
// message for damaged data, truncated data included, or TooLargeCause() for a picture over
// kMaxPicturePixels, refused from its header before the pixels are allocated.
QImage DecodeJpeg(QByteArrayView data, QString* cause);

}  // namespace kit
