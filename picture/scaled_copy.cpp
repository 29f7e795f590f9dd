/*
 * Scales a decoded picture to a requested size and encodes it as JPEG, or as PNG when any pixel is
 * not fully opaque. FittingSize gives callers a size that keeps the proportions, and
 * ScaledCopyOfFile decodes through LoadReducedPicture so a JPEG is read no larger than the copy
 * needs.
 */
#include "picture/scaled_copy.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include "picture/loader.h"
#include "picture/reduced_picture.h"

namespace picture {
namespace {

bool HasTransparentPixels(const QImage& picture) {
  // A format without an alpha channel is opaque without a scan; otherwise each pixel is checked
  // after converting to ARGB32, stopping at the first alpha below 255.
  if (!picture.hasAlphaChannel()) return false;
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(line[x]) != 255) return true;
    }
  }
  return false;
}

}  // namespace

QSize FittingSize(QSize picture, QSize room) {
  // expandedTo keeps each side at least 1: 10000 x 1 into 100 x 100 scales to 100 x 0 and comes
  // out as 100 x 1.
  return picture.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

EncodedPicture EncodeScaled(const QImage& picture, QSize size) {
  QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The pixels are sRGB already; a file without a profile is read as sRGB.
  scaled.setColorSpace(QColorSpace());
  const bool transparent = HasTransparentPixels(scaled);
  EncodedPicture encoded{{}, transparent ? QStringLiteral("png") : QStringLiteral("jpg")};
  QBuffer buffer(&encoded.bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, transparent ? "png" : "jpeg");
  if (!transparent) writer.setQuality(92);
  // The opaque picture is converted to RGB32 so the JPEG writer gets no alpha channel.
  if (!writer.write(transparent ? scaled : scaled.convertToFormat(QImage::Format_RGB32))) {
    throw PictureError(
        QStringLiteral("Cannot encode the scaled picture: %1").arg(writer.errorString()).toStdString());
  }
  return encoded;
}

EncodedPicture ScaledCopyOfFile(const QString& path, QSize size) {
  return EncodeScaled(LoadReducedPicture(path, size), size);
}

}  // namespace picture
