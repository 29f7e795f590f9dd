#pragma once
// Seconds by the test's hand for the stage's clocks: counted only while the clock has them on.
#include "play/turn_clock.h"

namespace play_testing {

class HandTicks : public Ticks {
public:
  using Ticks::Ticks;
  void Run(bool on) override { on_ = on; }
  bool On() const { return on_; }
  // Whole seconds passing: only those the clock takes count.
  void Pass(int seconds) {
    for (int i = 0; i < seconds && on_; ++i) emit Tick();
  }

private:
  bool on_ = false;
};

}  // namespace play_testing
