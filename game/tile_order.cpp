#include "game/tile_order.h"

#include <algorithm>
#include <utility>

namespace game {

QList<int> TileOrder(const std::function<int(int count)>& draw) {
  QList<int> order(kTiles);
  for (int i = 0; i < kTiles; ++i) order[i] = i;
  // Fisher-Yates: each place takes one of the tiles not placed yet.
  for (int i = kTiles - 1; i > 0; --i) std::swap(order[i], order[std::clamp(draw(i + 1), 0, i)]);
  return order;
}

int NextCovered(const QList<int>& order, const State& state) {
  for (int tile : order)
    if (tile >= 0 && tile < kTiles && state.covered[tile]) return tile;
  return -1;
}

}  // namespace game
