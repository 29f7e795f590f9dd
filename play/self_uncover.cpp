/*
 * Counts seconds with a Ticks object and, once every pace seconds, runs the game's ordinary
 * Uncover on the next covered tile in an order drawn for the picture. Follow listens to the game's
 * Changed signal and stops on another mode, round or entry, or once the picture is whole; a Buzzed
 * event stops it too. Running needs on_ set and no host modal, so a modal window pauses the ticks
 * and closing it resumes them.
 */
#include "play/self_uncover.h"

#include <algorithm>

#include "data/Mstrings.h"
#include "game/game.h"
#include "game/tile_order.h"
#include "kit/guard.h"
#include "kit/settings.h"
#include "play/Main_Form.h"
#include "play/turn_clock.h"

namespace {

const QString kPaceKey = QStringLiteral("Konzola/Tempo");

}  // namespace

SelfUncover::SelfUncover(TMain* stage)
    : QObject(stage), stage_(stage), draw_([](int count) { return int(RandomBetween(1, count)) - 1; }) {
  setObjectName(QStringLiteral("SelfUncover"));
  // A missing setting gives 3; a stored 0 becomes 1 and a stored 25 becomes 10.
  pace_ = std::clamp(kit::Settings().value(kPaceKey, 3).toInt(), 1, 10);
  SetTicks(MakeSecondTicks(this));
  connect(stage_->Game, &game::Game::Changed, this, kit::Guarded([this] { Follow(); }));
  // The first buzzer stops it, so that the room hears who knows while the picture stands still.
  connect(stage_->Game, &game::Game::Played, this, kit::Guarded([this](const game::Event& event) {
            if (event.kind == game::Event::Kind::Buzzed) SetOn(false);
          }));
}

void SelfUncover::SetTicks(Ticks* ticks) {
  // Replaces any earlier ticks; on the first call ticks_ is still null.
  delete ticks_;
  ticks_ = ticks;
  ticks_->setParent(this);
  connect(ticks_, &Ticks::Tick, this, kit::Guarded([this] { Tick(); }));
  ticks_->Run(Running());
}

void SelfUncover::SetDraw(std::function<int(int count)> draw) { draw_ = std::move(draw); }

bool SelfUncover::Running() const { return on_ && !stage_->Game->Now().hostModal; }

void SelfUncover::SetOn(bool on) {
  const game::State& state = stage_->Game->Now();
  if (on && (state.mode != game::Mode::Presenter || state.entry.isEmpty() || !state.pictureError.isEmpty() ||
             state.AllUncovered()))
    on = false;
  if (on == on_) return;
  on_ = on;
  if (on_) {
    round_ = state.rounds;
    entry_ = state.entry;
    // Started again on the same picture it goes on in the same order.
    if (orderRound_ != state.rounds) {
      order_ = game::TileOrder(draw_);
      orderRound_ = state.rounds;
    }
    // Each start waits the full pace before its first tile.
    next_ = pace_;
  }
  // Stopped first, then run again only while Running holds.
  ticks_->Run(false);
  ticks_->Run(Running());
  emit Changed();
}

void SelfUncover::SetPace(int seconds) {
  pace_ = std::clamp(seconds, 1, 10);
  kit::Settings().setValue(kPaceKey, pace_);
  // A shorter pace cuts the wait: 8 seconds left with a new pace of 3 become 3; a longer pace
  // leaves the wait as it is.
  next_ = std::min(next_, pace_);
  emit Changed();
}

void SelfUncover::Follow() {
  const game::State& state = stage_->Game->Now();
  if (on_ && (state.mode != game::Mode::Presenter || state.rounds != round_ || state.entry != entry_ ||
              state.AllUncovered())) {
    SetOn(false);
    return;
  }
  ticks_->Run(Running());
}

void SelfUncover::Tick() {
  if (!Running()) return;
  // With pace 3, next_ goes 3, 2, 1 with a Changed each time; at 0 it is reset to 3 and a tile is
  // uncovered, so one tile every third tick.
  if (--next_ > 0) {
    emit Changed();
    return;
  }
  next_ = pace_;
  emit Changed();
  const int tile = game::NextCovered(order_, stage_->Game->Now());
  // No Uncover is run when NextCovered gives a negative tile.
  if (tile >= 0) stage_->Run(game::Command::Uncover(tile));
}
