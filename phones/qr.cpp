/*
 * Encodes the text's UTF-8 bytes at error level M and paints each dark module as a whole-pixel
 * square inside a four-module white margin.
 */
#include "phones/qr.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace phones {

QImage QrImage(const QString& text, int minSize) {
  const QByteArray bytes = text.toUtf8();
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code) return {};
  constexpr int kQuiet = 4;  // modules of white around the code, as readers expect
  const int modules = code->width + 2 * kQuiet;
  // Rounds up: 21 modules plus margins make 29, so minSize 300 gives scale 11, a 319-pixel image.
  const int scale = (minSize + modules - 1) / modules;
  QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < code->width; ++y)
    for (int x = 0; x < code->width; ++x)
      if (code->data[y * code->width + x] & 1)
        painter.fillRect((x + kQuiet) * scale, (y + kQuiet) * scale, scale, scale, Qt::black);
  return image;
}

}  // namespace phones
