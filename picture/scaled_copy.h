#pragma once
// Pictures scaled down to fit the screen, encoded for the photo folder.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace picture {

// The largest size with the picture's proportions that fits into room; never less than 1 x 1.
QSize FittingSize(QSize picture, QSize room);

struct EncodedPicture {
  QByteArray bytes;
  QString extension;  // without the dot: "jpg" or "png"
};

// The picture (already turned and in sRGB, as LoadPicture gives it) scaled to `size` with a high-quality
// filter and encoded without orientation or colour profile: as JPEG at quality 92, or as PNG when it has
// transparent pixels. Throws PictureError if it cannot be encoded.
EncodedPicture EncodeScaled(const QImage& picture, QSize size);

// EncodeScaled of the picture file at path, decoded no larger than the copy needs (LoadReducedPicture).
// Throws PictureError when it cannot be loaded or encoded.
EncodedPicture ScaledCopyOfFile(const QString& path, QSize size);

}  // namespace picture
