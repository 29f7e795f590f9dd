#pragma once
// The clock of each turn in scoring play: the game has only the length and the turns, the clock counts
// the seconds and runs the game's TimeOut when they are gone. It runs while the player on turn can act:
// not while a modal window or "Poďme ďalej..." is up, nor while the host has paused it.
#include <QObject>
#include <QString>
#include <tuple>
#include <utility>

class QTimer;
class TMain;

// Where the clock's seconds come from: a timer of one second on the stage, or a test's own hand.
class Ticks : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  // Ticks come only while on; the first one a whole second after it was turned on.
  virtual void Run(bool on) = 0;
signals:
  void Tick();
};

// Ticks of a timer of one second.
Ticks* MakeSecondTicks(QObject* parent);

class TurnClock : public QObject {
  Q_OBJECT
public:
  // Follows the stage's game; owned by the stage.
  explicit TurnClock(TMain* stage);

  // Takes over another source of seconds (a test's).
  void SetTicks(Ticks* ticks);

  // A clocked game is in play: the stage and the console show the countdown.
  bool Shown() const;
  bool Running() const;
  bool Paused() const { return paused_; }
  int Left() const { return left_; }
  // The last five seconds, shown red, each with a tick.
  bool Ending() const { return Shown() && !paused_ && left_ <= 5; }
  // "0:30", or "Pauza" while the host has paused it.
  QString Text() const;

  // The host's pause (P, the Pause key, the console); nothing without a clock in play.
  void SetPaused(bool paused);
  void TogglePause() { SetPaused(!paused_); }
  // A game brought back after a crash: its turn on play gets a fresh full clock, paused, so that nobody
  // loses the turn to the restart.
  void BroughtBack();

signals:
  // The countdown or its pause changed.
  void Changed();
  // It started, stopped or began a new turn: what counts by itself from here (the phones) is told.
  void Set();

private:
  void Follow();
  void Tick();
  void Tell();

  TMain* stage_;
  Ticks* ticks_ = nullptr;
  int left_ = 0;
  bool paused_ = false;
  // The turn and the round whose clock this is: either changing gives a full clock.
  std::pair<int, int> turn_{-1, -1};
  // What was last told by Set: shown, running, paused, the turn.
  std::tuple<bool, bool, bool, std::pair<int, int>> told_{false, false, false, {-1, -1}};
};
