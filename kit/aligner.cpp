/*
 * Lays out the registered controls inside area_. It filters events of the area and of each control
 * so it can lay out again on resize, show or hide. Realign stacks shown right-aligned controls
 * from the right edge in the order they were registered, then gives what is left to the
 * client-aligned ones. FreeArea computes that remaining rectangle without moving anything, and
 * PlaceOf uses it.
 */
#include "kit/aligner.h"

#include <QEvent>

namespace kit {

Aligner::Aligner(QWidget* area) : QObject(area), area_(area) { area_->installEventFilter(this); }

void Aligner::SetAlign(QWidget* control, Align align) {
  // A control already registered only changes its alignment; no second filter is installed.
  for (Entry& entry : entries_) {
    if (entry.control == control) {
      entry.align = align;
      Realign();
      return;
    }
  }
  entries_.append({control, align});
  control->installEventFilter(this);
  Realign();
}

QRect Aligner::FreeArea() const {
  QRect free = area_->rect();
  for (const Entry& entry : entries_) {
    // A deleted control leaves a null QPointer, which is skipped.
    if (!entry.control || entry.control->isHidden() || entry.align != Align::Right) continue;
    // With area width 300 and shown right-aligned widths 50 and 30, free.right() goes from 299 to
    // 219.
    free.setRight(free.right() - entry.control->width());
  }
  return free;
}

QRect Aligner::PlaceOf(const QWidget* control) const {
  for (const Entry& entry : entries_)
    if (entry.control == control && entry.align == Align::Client) return FreeArea();
  return control->geometry();
}

void Aligner::Realign() {
  // Guards against a nested call while controls are being moved.
  if (realigning_) return;
  realigning_ = true;
  QRect free = area_->rect();
  for (const Entry& entry : entries_) {
    if (!entry.control || entry.control->isHidden() || entry.align != Align::Right) continue;
    const int width = entry.control->width();
    // With free.right() 299 and width 50, the control covers x 250 to 299, and the next one ends
    // at 249.
    entry.control->setGeometry(free.right() + 1 - width, free.top(), width, free.height());
    free.setRight(free.right() - width);
  }
  for (const Entry& entry : entries_) {
    if (!entry.control || entry.control->isHidden() || entry.align != Align::Client) continue;
    entry.control->setGeometry(free);
  }
  realigning_ = false;
}

bool Aligner::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == area_) Realign();
      break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      // A control shown or hidden changes the room the others get; the area's own visibility does
      // not.
      if (watched != area_) Realign();
      break;
    default:
      break;
  }
  // The event is never consumed.
  return QObject::eventFilter(watched, event);
}

}  // namespace kit
