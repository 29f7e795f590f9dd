/*
 * Plays metafiles into images, and turns the player's Failure exceptions into a cause and an empty
 * result at the two public entry points. Paint checks the size and plays the drawing once onto a
 * transparent picture. Only when that play reports that it read the page does Paint play it again
 * onto a white page and a black page, and take each pixel's transparency from the difference
 * between them.
 */
#include "picture/metafile.h"

#include <algorithm>

#include "picture/metafile_dc.h"
#include "picture/limits.h"

namespace picture {
namespace metafile {

void FailDamaged(qint64 record) {
  throw Failure{QStringLiteral("The metafile is damaged (record %1)").arg(record)};
}

void FailNoSize() { throw Failure{QStringLiteral("The metafile has no size")}; }

QSize CheckedSize(QSize size) {
  if (!PictureSizeAllowed(size.width(), size.height())) throw Failure{TooLargeCause(size.width(), size.height())};
  // A negative side fails the limit check first and gets the too-large cause, so only a zero side
  // reaches FailNoSize.
  if (size.width() <= 0 || size.height() <= 0) FailNoSize();
  return size;
}

QImage Paint(QSize size, const std::function<bool(QPainter&)>& play) {
  CheckedSize(size);
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) throw Failure{TooLargeCause(size.width(), size.height())};
  picture.fill(Qt::transparent);
  bool usedDestination = false;
  {
    QPainter painter(&picture);
    usedDestination = play(painter);
  }
  // When the drawing never read the page, the transparent play is final. Otherwise that play only
  // found this out, and the picture is drawn again from scratch.
  if (!usedDestination) return picture;

  // A pixel that came out the same on both pages is opaque; the difference is what shows through.
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    play(painter);
  }
  QImage onBlack(size, QImage::Format_ARGB32_Premultiplied);
  if (onBlack.isNull()) throw Failure{TooLargeCause(size.width(), size.height())};
  onBlack.fill(Qt::black);
  {
    QPainter painter(&onBlack);
    play(painter);
  }
  for (int y = 0; y < size.height(); ++y) {
    QRgb* white = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const QRgb* black = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const QRgb w = white[x], b = black[x];
      // For example, black half covering a pixel gives 128 on white and 0 on black, so through is
      // 128, alpha 127 and the pixel qRgba(0,0,0,127). Capping each colour at alpha keeps the
      // premultiplied format valid.
      const int through = std::max({qRed(w) - qRed(b), qGreen(w) - qGreen(b), qBlue(w) - qBlue(b), 0});
      const int alpha = 255 - through;
      if (through == 0) continue;  // opaque: the colour a white page gives
      // Colours on black are already multiplied by their cover.
      white[x] = qRgba(std::min(qRed(b), alpha), std::min(qGreen(b), alpha), std::min(qBlue(b), alpha), alpha);
    }
  }
  return picture;
}

}  // namespace metafile

QSize MetafileSize(const QByteArray& bytes, MetafileFormat format, QString* cause) {
  try {
    return format == MetafileFormat::Wmf ? metafile::WmfSize(bytes) : metafile::EmfSize(bytes);
  } catch (const metafile::Failure& failure) {
    *cause = failure.cause;
    return {};
  }
}

QImage DecodeMetafile(const QByteArray& bytes, MetafileFormat format, QString* cause) {
  try {
    return format == MetafileFormat::Wmf ? metafile::PlayWmf(bytes) : metafile::PlayEmf(bytes);
  } catch (const metafile::Failure& failure) {
    *cause = failure.cause;
    return {};
  }
}

}  // namespace picture
