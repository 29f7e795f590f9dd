#include "kit/picture_box.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QRect>

#include "kit/guard.h"
#include "picture/loader.h"
#include "picture/preparer.h"

namespace kit {

// The decode of a grown control's part: at most one at a time, for the picture and size it was asked for.
struct PictureBox::Reading {
  QFutureWatcher<picture::PicturePreparer::Decoded> watcher;
  bool busy = false;
  quint64 generation = 0;
  QSize area;
};

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), reading_(std::make_unique<Reading>()) {
  connect(&reading_->watcher, &QFutureWatcherBase::finished, this, [this] { Guard([this] { PartRead(); }); });
}

PictureBox::~PictureBox() { reading_->watcher.cancel(); }

void PictureBox::SetPreparer(picture::PicturePreparer* preparer) { preparer_ = preparer; }

void PictureBox::LoadFromFile(const QString& path) { ShowLoaded(picture::LoadVisiblePicture(path, size()), path); }

void PictureBox::ShowLoaded(picture::VisiblePicture picture, const QString& path) {
  ++generation_;
  Show(std::move(picture.pixels), picture.fullSize, picture.origin, path);
}

void PictureBox::SetPicture(QImage picture) {
  ++generation_;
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
  emit PictureChanged();
}

QSize PictureBox::sizeHint() const { return HasPicture() ? fullSize_ : QWidget::sizeHint(); }

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToSize();
}

void PictureBox::FitToSize() {
  // An area of no size shows nothing: no reason to read the whole picture for it.
  if (path_.isEmpty() || size().isEmpty()) return;
  const QRect kept(origin_, picture_.size());
  const QRect shown = picture::VisiblePart(fullSize_, size());
  if (kept.contains(shown)) {
    // Shrunk: what is no longer seen is let go.
    if (shown != kept) Show(picture_.copy(shown.translated(-origin_)), fullSize_, shown.topLeft(), path_);
    return;
  }
  // Grown past what was decoded: the picture must never stay cut where the area has room for it.
  ReadMore();
}

void PictureBox::ReadMore() {
  // One decode at a time: of a burst of resizes, the size at its end is read when the decode ends.
  if (reading_->busy) return;
  if (!preparer_) preparer_ = new picture::PicturePreparer(this);
  reading_->busy = true;
  reading_->generation = generation_;
  reading_->area = size();
  reading_->watcher.setFuture(preparer_->Decode(path_, size()));
}

void PictureBox::PartRead() {
  reading_->busy = false;
  picture::PicturePreparer::Decoded decoded = reading_->watcher.future().takeResult();
  if (reading_->generation != generation_ || reading_->area != size()) {
    // Another picture or size came meanwhile: the part read is not the one to show, and the present
    // size may need more.
    FitToSize();
    return;
  }
  // A picture that was read a moment ago and fails now keeps the part shown: the round goes on, and
  // the error is told when the picture is loaded the next time.
  if (!decoded.error.isEmpty()) return;
  Show(std::move(decoded.picture.pixels), decoded.picture.fullSize, decoded.picture.origin, path_);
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
