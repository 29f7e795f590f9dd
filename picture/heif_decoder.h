#pragma once
// HEIF decoding (HEIC from phones, HEIF, AVIF) with libheif called directly.
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace picture {

// Decodes the primary image of a HEIF or AVIF file held in memory into a Format_RGB32 image, or
// Format_ARGB32 when it has an alpha channel. Its rotation and mirroring are applied; its ICC profile or
// nclx colour description becomes the image's colour space. On failure returns a null image and sets
// *cause to why: libheif's message, or TooLargeCause() for a picture over kMaxPicturePixels, refused
// before anything is decoded.
QImage DecodeHeif(QByteArrayView data, QString* cause);

}  // namespace picture
