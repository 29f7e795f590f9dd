#include "kit/picture_box.h"

#include <QPainter>
#include <QRect>

#include "kit/guard.h"
#include "picture/loader.h"

namespace kit {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::LoadFromFile(const QString& path) { ShowLoaded(picture::LoadVisiblePicture(path, size()), path); }

void PictureBox::ShowLoaded(picture::VisiblePicture picture, const QString& path) {
  Show(std::move(picture.pixels), picture.fullSize, picture.origin, path);
}

void PictureBox::SetPicture(QImage picture) {
  const QSize size = picture.size();
  Show(std::move(picture), size, QPoint(0, 0), QString());
}

void PictureBox::Clear() { SetPicture(QImage()); }

void PictureBox::SetHint(const QString& hint) {
  hint_ = hint;
  update();
}

void PictureBox::Show(QImage pixels, QSize fullSize, QPoint origin, const QString& path) {
  picture_ = std::move(pixels);
  if (!picture_.isNull()) hint_.clear();
  fullSize_ = fullSize;
  origin_ = origin;
  path_ = path;
  updateGeometry();
  update();
}

QSize PictureBox::sizeHint() const { return HasPicture() ? fullSize_ : QWidget::sizeHint(); }

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // An area of no size shows nothing: no reason to read the whole picture for it.
  if (path_.isEmpty() || size().isEmpty()) return;
  const QRect kept(origin_, picture_.size());
  const QRect shown = picture::VisiblePart(fullSize_, size());
  if (kept.contains(shown)) {
    // Shrunk: what is no longer seen is let go.
    if (shown != kept) Show(picture_.copy(shown.translated(-origin_)), fullSize_, shown.topLeft(), path_);
    return;
  }
  // Grown past what was decoded: the picture must never show cut where the area has room for it.
  Guard([this] { LoadFromFile(path_); });
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull()) {
    if (hint_.isEmpty()) return;
    painter.setPen(HintColor());
    painter.drawText(rect(), Qt::AlignCenter, hint_);
    return;
  }
  painter.drawImage(PictureRect().topLeft(), picture_);
}

QRect PictureBox::PictureRect() const {
  if (picture_.isNull()) return {};
  // Truncating division, so that an odd overhang cuts one pixel more on the right and bottom.
  const int left = (width() - fullSize_.width()) / 2 + origin_.x();
  const int top = (height() - fullSize_.height()) / 2 + origin_.y();
  return {QPoint(left, top), picture_.size()};
}

}  // namespace kit
