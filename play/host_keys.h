#pragma once
// The host's keys on the game window and the host's console, wherever their focus is: M turns the
// sounds off and on; P or Pause pauses the turn's clock; in presenter mode a remote or keyboard
// steps through the pictures, uncovers them, calls tiles by name ("C 7") and S lets them uncover by themselves; in scoring play Ctrl+Z
// takes the last step of the round back and Ctrl+Y (or Ctrl+Shift+Z) does it again.
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QKeyEvent;
class TMain;
namespace kit {
class Timer;
}

class HostKeys : public QObject {
  Q_OBJECT
public:
  // Watches the application's keys; owned by the window.
  explicit HostKeys(TMain* window);
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool ForGameWindow(QObject* watched) const;
  // What the key does, or nothing when the key is left to the focused control.
  std::function<void()> Action(const QObject* watched, const QKeyEvent& key);
  std::function<void()> PresenterAction(const QKeyEvent& key);
  std::function<void()> ScoringAction(const QKeyEvent& key) const;
  void Type(QChar character);
  void TakeBackCharacter();
  void ShowCall();
  void DropCall();
  void MakeCall();

  TMain* window_;
  kit::Timer* timer_;
  QString call_;      // a row letter and the column's digits, in capitals; empty when no call is typed
  QSet<int> taken_;   // keys pressed and taken here, whose release is taken too
};
