#include "kit/panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/guard.h"

namespace kit {

Panel::Panel(QWidget* parent, const QString& name) : QFrame(parent) {
  setObjectName(name);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

void Panel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void Panel::OnClick(std::function<void(Panel*)> handler) { onClick_ = std::move(handler); }

void Panel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

void Panel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QFrame::mousePressEvent(event);
}

void Panel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QFrame::mouseReleaseEvent(event);
  if (click && onClick_) Guard([this] { onClick_(this); });
}

}  // namespace kit
