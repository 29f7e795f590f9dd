#pragma once
// The whole state of play as one line of text, so that a process can tell another where its game stands
// and two states can be compared, and told apart, as text.
#include <QByteArray>

namespace game {
struct State;
}

namespace testing_support {

// Every field of the state, as compact JSON without a line break.
QByteArray StateDump(const game::State& state);

}  // namespace testing_support
