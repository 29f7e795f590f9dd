/*
 * Remembers the one override cursor this code pushed. That keeps Qt's override stack at most one
 * deep and restores the old cursor before a new one is set.
 */
#include "kit/cursor.h"

#include <QApplication>
#include <QCursor>

namespace kit {
namespace {
ScreenCursor current = ScreenCursor::Default;
}

void SetScreenCursor(ScreenCursor cursor) {
  if (cursor == current) return;
  // Restores only when a cursor was pushed before, so pushes and restores stay paired.
  if (current != ScreenCursor::Default) QApplication::restoreOverrideCursor();
  if (cursor == ScreenCursor::HandPoint) QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
  current = cursor;
}

ScreenCursor GetScreenCursor() { return current; }

}  // namespace kit
