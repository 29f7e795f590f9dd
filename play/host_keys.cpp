// The host's keys: one filter over the application's key events that acts only on keys meant for the
// game window, never while a dialog or a menu is open.
#include "play/host_keys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "game/game.h"
#include "kit/guard.h"
#include "kit/panel.h"
#include "kit/timer.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "play/self_uncover.h"
#include "play/turn_clock.h"

namespace {

bool IsLetter(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }
bool IsDigit(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }

// A row A to J, then nothing, or a column on its way to 1 to 10 without a leading zero.
bool CanBecomeTile(const QString& call) {
  if (call.isEmpty() || call[0] < u'A' || call[0] > u'J') return false;
  const QString column = call.mid(1);
  if (column.isEmpty()) return true;
  for (QChar c : column)
    if (!c.isDigit()) return false;
  return column[0] != u'0' && column.toInt() <= 10;
}

}  // namespace

HostKeys::HostKeys(TMain* window) : QObject(window), window_(window) {
  setObjectName(QStringLiteral("HostKeys"));
  timer_ = new kit::Timer(this, QStringLiteral("TimerCall"), 3000);
  timer_->OnTimer([this] { DropCall(); });
  qApp->installEventFilter(this);
}

bool HostKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    // The focused control saw no press of a key taken here, so it gets no release either.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (!taken_.contains(key)) return false;
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) taken_.remove(key);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const std::function<void()> action = ForGameWindow(watched) ? Action(watched, *key) : nullptr;
  if (!action) {
    // A press left to the controls gets its release too, even if an earlier release went astray.
    taken_.remove(key->key());
    return false;
  }
  taken_.insert(key->key());
  kit::Guard(action);
  return true;
}

bool HostKeys::ForGameWindow(QObject* watched) const {
  const auto* widget = qobject_cast<const QWidget*>(watched);
  // The host's console takes the same keys as the stage.
  const QWidget* target = widget ? widget->window() : nullptr;
  // The menu bar keeps its arrows and letters while the user walks its menus.
  return widget && (target == window_ || target == window_->Konzola) && !qobject_cast<const QMenuBar*>(widget) &&
         !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

std::function<void()> HostKeys::Action(const QObject* watched, const QKeyEvent& key) {
  // M turns the sounds off and on, except in a list, where letters find entries.
  const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool inList = qobject_cast<const QAbstractItemView*>(watched) != nullptr;
  if (key.key() == Qt::Key_M && plain && !inList) return [this] { window_->Zvuky1->trigger(); };
  // The Pause key, or P outside a list as well, pauses and resumes the turn's clock of a clocked game.
  if (window_->Clock->Shown() && plain && (key.key() == Qt::Key_Pause || (key.key() == Qt::Key_P && !inList)))
    return [this] { window_->Clock->TogglePause(); };
  const game::Mode mode = window_->Game->Now().mode;
  if (mode == game::Mode::Presenter) return PresenterAction(key);
  if (mode == game::Mode::ScoringPlay) return ScoringAction(key);
  return {};
}

std::function<void()> HostKeys::PresenterAction(const QKeyEvent& key) {
  // Shortcuts with Ctrl, Alt or Meta are not the host's; Shift only makes capitals.
  if ((key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier) return {};
  const int k = key.key();
  if (!call_.isEmpty()) {
    switch (k) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return [this] { MakeCall(); };
      case Qt::Key_Escape:
        return [this] { DropCall(); };
      case Qt::Key_Backspace:
        return [this] { TakeBackCharacter(); };
      case Qt::Key_Space:
        // "C 7" as the tiles read: the blank is part of typing the call, not a press of the toolbar.
        return [this] { ShowCall(); };
      default:
        if (IsLetter(k) || IsDigit(k)) return [this, k] { Type(QChar(k)); };
    }
  }
  switch (k) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_N:
      return [this] {
        DropCall();
        window_->Run(game::Command::Next());
      };
    case Qt::Key_PageUp:
    case Qt::Key_Left:
      return [this] {
        DropCall();
        window_->Run(game::Command::Previous());
      };
    case Qt::Key_S:
      return [this] {
        DropCall();
        window_->Samo->Toggle();
      };
    case Qt::Key_O:
    case Qt::Key_End:
      return [this] {
        DropCall();
        window_->Run(game::Command::UncoverAll());
      };
    default:
      if (k >= Qt::Key_A && k <= Qt::Key_J) return [this, k] { Type(QChar(k)); };
      return {};
  }
}

std::function<void()> HostKeys::ScoringAction(const QKeyEvent& key) const {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const bool undo = modifiers == Qt::ControlModifier && key.key() == Qt::Key_Z;
  const bool redo = (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Y) ||
                    (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key.key() == Qt::Key_Z);
  if (undo) return [this] { window_->Run(game::Command::Undo()); };
  if (redo) return [this] { window_->Run(game::Command::Redo()); };
  return {};
}

void HostKeys::Type(QChar character) {
  const QString call = call_ + character;
  // A call that can no longer name a tile is dropped whole rather than guessed at.
  if (!CanBecomeTile(call)) {
    DropCall();
    return;
  }
  call_ = call;
  ShowCall();
}

void HostKeys::TakeBackCharacter() {
  call_.chop(1);
  if (call_.isEmpty()) {
    DropCall();
  } else {
    ShowCall();
  }
}

void HostKeys::ShowCall() {
  kit::Panel* box = window_->CallBox;
  box->SetCaption(call_.size() > 1 ? call_.left(1) + u' ' + call_.mid(1) : call_);
  box->show();
  box->raise();
  // Three seconds from the last key, not from the first.
  timer_->Stop();
  timer_->Start();
}

void HostKeys::DropCall() {
  call_.clear();
  window_->CallBox->hide();
  timer_->Stop();
}

void HostKeys::MakeCall() {
  const QString call = call_;
  DropCall();
  // A row without its column names no tile.
  if (call.size() < 2) return;
  // A tile uncovered already is left as it is.
  window_->Run(game::Command::Uncover(game::TileOf(call[0].unicode() - u'A' + 1, call.mid(1).toInt())));
}
