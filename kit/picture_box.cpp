#include "kit/picture_box.h"

#include <QPainter>

#include "kit/picture_loader.h"

namespace kit {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::LoadFromFile(const QString& path) { SetPicture(LoadPicture(path)); }

void PictureBox::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  if (!picture_.isNull()) hint_.clear();
  pixmap_ = picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_);
  updateGeometry();
  update();
}

void PictureBox::Clear() { SetPicture(QImage()); }

void PictureBox::SetHint(const QString& hint) {
  hint_ = hint;
  update();
}

QSize PictureBox::sizeHint() const { return HasPicture() ? picture_.size() : QWidget::sizeHint(); }

void PictureBox::paintEvent(QPaintEvent*) {
  if (pixmap_.isNull()) {
    if (hint_.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(HintColor());
    painter.drawText(rect(), Qt::AlignCenter, hint_);
    return;
  }
  // Truncating division, so that an odd overhang cuts one pixel more on the right and bottom.
  const int left = (width() - pixmap_.width()) / 2;
  const int top = (height() - pixmap_.height()) / 2;
  QPainter painter(this);
  painter.drawPixmap(left, top, pixmap_);
}

}  // namespace kit
