// The order in which presenter mode uncovers a picture by itself.
#include <QSet>
#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

#include "game/tile_order.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace game_testing;

std::function<int(int)> Seeded(unsigned seed) {
  auto generator = std::make_shared<std::mt19937>(seed);
  return [generator](int count) { return std::uniform_int_distribution<int>(0, count - 1)(*generator); };
}

// Every tile exactly once; the same seed gives the same order, another seed another; a draw that keeps
// answering 0 still gives a permutation.
TEST(TileOrder, APermutationFixedByItsSeed) {
  const QList<int> order = game::TileOrder(Seeded(7));
  EXPECT_EQ(QSet<int>(order.begin(), order.end()).size(), game::kTiles);
  EXPECT_EQ(*std::min_element(order.begin(), order.end()), 0);
  EXPECT_EQ(*std::max_element(order.begin(), order.end()), game::kTiles - 1);
  EXPECT_EQ(game::TileOrder(Seeded(7)), order);
  EXPECT_NE(game::TileOrder(Seeded(8)), order);
  QList<int> ordered(game::kTiles);
  std::iota(ordered.begin(), ordered.end(), 0);
  EXPECT_NE(order, ordered) << "shuffled";
  const QList<int> zeros = game::TileOrder([](int) { return 0; });
  EXPECT_EQ(QSet<int>(zeros.begin(), zeros.end()).size(), game::kTiles);
}

// The tiles come in the order, skipping those the host uncovered meanwhile, each the game's own Uncover
// of presenter mode; once the picture is whole there is none.
TEST_F(GameTest, TilesComeInTheOrderSkippingUncoveredOnes) {
  Do(Command::OpenForPresenter("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
  const QList<int> order = game::TileOrder(Seeded(3));
  EXPECT_EQ(game::NextCovered(order, game_.Now()), order[0]);
  Do(Command::Uncover(order[0]));
  Do(Command::Uncover(order[1]));  // the host's own click
  EXPECT_EQ(game::NextCovered(order, game_.Now()), order[2]);
  for (int tile = game::NextCovered(order, game_.Now()); tile >= 0; tile = game::NextCovered(order, game_.Now()))
    Do(Command::Uncover(tile));
  EXPECT_TRUE(game_.Now().AllUncovered());
  EXPECT_EQ(Told().back(), Event::Kind::PictureUncovered);
}

}  // namespace
