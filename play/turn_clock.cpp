/*
 * Counts down the seconds of each clocked turn from the game's turn length, and when they run out
 * runs the game's TimeOut for the turn then in play. Follow reacts to every change of the game: a
 * new turn or round refills the count, and leaving a clocked game clears it. Seconds come from a
 * Ticks source, which SetTicks can swap, and are counted only while Running holds. Tell emits
 * Changed on every call, but emits Set only when shown, running, paused or the turn differ from
 * what it last told.
 */
#include "play/turn_clock.h"

#include <QTimer>

#include "game/game.h"
#include "kit/guard.h"
#include "play/Main_Form.h"

namespace {

// Run only starts or stops a one-second QTimer, whose timeout is the Tick signal itself.
class SecondTicks : public Ticks {
public:
  explicit SecondTicks(QObject* parent) : Ticks(parent), timer_(new QTimer(this)) {
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &Ticks::Tick);
  }
  void Run(bool on) override {
    // A running second goes on: starting it again would stretch it.
    if (on && !timer_->isActive()) timer_->start();
    if (!on) timer_->stop();
  }

private:
  QTimer* timer_;
};

}  // namespace

Ticks* MakeSecondTicks(QObject* parent) { return new SecondTicks(parent); }

TurnClock::TurnClock(TMain* stage) : QObject(stage), stage_(stage) {
  setObjectName(QStringLiteral("TurnClock"));
  SetTicks(MakeSecondTicks(this));
  connect(stage_->Game, &game::Game::Changed, this, kit::Guarded([this] { Follow(); }));
}

// Deletes the previous source and takes ownership of the new one, then starts it at once if the
// clock should already be running.
void TurnClock::SetTicks(Ticks* ticks) {
  delete ticks_;
  ticks_ = ticks;
  ticks_->setParent(this);
  connect(ticks_, &Ticks::Tick, this, kit::Guarded([this] { Tick(); }));
  ticks_->Run(Running());
}

bool TurnClock::Shown() const {
  const game::State& state = stage_->Game->Now();
  return state.mode == game::Mode::ScoringPlay && state.turnSeconds > 0;
}

bool TurnClock::Running() const {
  const game::State& state = stage_->Game->Now();
  return Shown() && !paused_ && !state.goOn && !state.hostModal && left_ > 0;
}

QString TurnClock::Text() const {
  if (paused_) return QStringLiteral("Pauza");
  return QStringLiteral("%1:%2").arg(left_ / 60).arg(left_ % 60, 2, 10, QLatin1Char('0'));
}

void TurnClock::SetPaused(bool paused) {
  if (!Shown() || paused == paused_) return;
  paused_ = paused;
  ticks_->Run(Running());
  Tell();
}

void TurnClock::BroughtBack() {
  turn_ = {-1, -1};
  Follow();
  SetPaused(true);
}

void TurnClock::Follow() {
  const game::State& state = stage_->Game->Now();
  // Turns and rounds together identify the clock, so turn 3 of round 1 and turn 3 of round 2 each
  // get a full count.
  const std::pair<int, int> turn{state.turns, state.rounds};
  if (!Shown()) {
    turn_ = {-1, -1};
    paused_ = false;
    left_ = 0;
  } else if (turn != turn_) {
    turn_ = turn;
    left_ = state.turnSeconds;
    // Each turn's clock starts afresh from a whole second.
    ticks_->Run(false);
  }
  ticks_->Run(Running());
  Tell();
}

void TurnClock::Tell() {
  emit Changed();
  const auto now = std::make_tuple(Shown(), Running(), paused_, turn_);
  if (now == told_) return;
  told_ = now;
  emit Set();
}

void TurnClock::Tick() {
  if (!Running()) return;
  // With 30 seconds, ticks bring left_ to 29 and then down to 1, playing a sound at 5 through 1;
  // at 0 the source stops and Set is told.
  --left_;
  emit Changed();
  if (left_ > 0) {
    if (left_ <= 5) emit stage_->Played(TMain::PlayEvent::ClockTick);
    return;
  }
  ticks_->Run(false);
  Tell();
  // The game passes the turn; a turn that a move ended meanwhile refuses it.
  stage_->Run(game::Command::TimeOut(stage_->Game->Now().turns));
}
