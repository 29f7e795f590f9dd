#pragma once
// The order in which presenter mode uncovers a picture by itself: every tile once, at random.
#include <QList>
#include <functional>

#include "game/state.h"

namespace game {

// A permutation of the tiles 0 to kTiles - 1, shuffled with draw, which gives an index from 0 to
// count - 1 (the game's own Draw), so that a fixed draw gives a fixed order.
QList<int> TileOrder(const std::function<int(int count)>& draw);

// The first tile of order that the state still covers; -1 when none is.
int NextCovered(const QList<int>& order, const State& state);

}  // namespace game
