// Presenter mode on the model: the guess list's order forwards and back with the wrap, the banner's
// event at the first entry, tiles that only uncover, and pictures that fail to load.
#include "tests/game/game_fixture.h"

namespace {

using namespace game_testing;
using K = Event::Kind;

const QStringList kThree = {"Zuzana (jpg)", "adam (jpg)", "Eva (bmp)"};

// Forwards 1, 2, 3, 1, ... with "from the start" at every first entry; back from the first to the
// last, without it.
TEST_F(GameTest, PresenterOrderWrapsBothWays) {
  Do(Command::OpenForPresenter("hra.pxg", kThree));
  EXPECT_EQ(Told(), (std::vector<K>{K::GameStarted, K::FromTheStart, K::RoundStarted}));
  const struct {
    Command command;
    const char* entry;
    std::vector<K> told;
  } steps[] = {
      {Command::Next(), "Eva (bmp)", {K::RoundStarted}},
      {Command::Next(), "Zuzana (jpg)", {K::RoundStarted}},
      {Command::Next(), "adam (jpg)", {K::FromTheStart, K::RoundStarted}},
      {Command::Previous(), "Zuzana (jpg)", {K::RoundStarted}},
      {Command::Previous(), "Eva (bmp)", {K::RoundStarted}},
      {Command::Previous(), "adam (jpg)", {K::RoundStarted}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.entry);
    Do(Command::Uncover(3));
    Told();
    Do(step.command);
    EXPECT_EQ(game_.Now().entry, step.entry);
    EXPECT_EQ(game_.Now().CoveredCount(), 100);
    EXPECT_EQ(Told(), step.told);
  }
  EXPECT_EQ(game_.Now().FollowingEntry(), "Eva (bmp)");
  EXPECT_EQ(game_.Now().rounds, 7);
  EXPECT_EQ(drawsAsked_, 0);

  // One entry: the same picture and "from the start" every time.
  Do(Command::OpenForPresenter("jedna.pxg", {"Adam (jpg)"}));
  Told();
  Do(Command::Next());
  EXPECT_EQ(Told(), (std::vector<K>{K::FromTheStart, K::RoundStarted}));
  Do(Command::Previous());
  EXPECT_EQ(game_.Now().entry, "Adam (jpg)");
}

// A tile only uncovers: no score, no end of round at the last one; the whole picture uncovers at once
// and is told only when something was covered.
TEST_F(GameTest, PresenterTilesOnlyUncover) {
  Do(Command::OpenForPresenter("hra.pxg", kThree));
  LeaveCovered({99});
  Told();
  Do(Command::Uncover(99));
  EXPECT_EQ(Told(), std::vector<K>{K::PictureUncovered});
  EXPECT_EQ(game_.Now().round, game::RoundEnd::InPlay);
  EXPECT_FALSE(game_.Now().goOn);
  Refuse(Command::UncoverAll());
  Do(Command::Next());
  Told();
  Do(Command::UncoverAll());
  EXPECT_EQ(Told(), std::vector<K>{K::PictureUncovered});
  EXPECT_TRUE(game_.Now().AllUncovered());
}

// An empty game stops at the list's index error with presenter mode on and nothing on screen; a
// picture that fails keeps the place in the order, tiles and round count as they were.
TEST_F(GameTest, PresenterFailures) {
  game::Result result = game_.Run(Command::OpenForPresenter("prazdna.pxg", {}));
  EXPECT_EQ(result.failure, "List index out of bounds (-1)");
  EXPECT_EQ(game_.Now().mode, Mode::Presenter);
  EXPECT_TRUE(game_.Now().entry.isEmpty());
  EXPECT_EQ(game_.Run(Command::Next()).failure, "List index out of bounds (-1)");
  EXPECT_EQ(game_.Run(Command::Previous()).failure, "List index out of bounds (-1)");

  broken_ = {"Eva (bmp)"};
  Do(Command::OpenForPresenter("hra.pxg", kThree));
  Do(Command::Uncover(0));
  Told();
  result = game_.Run(Command::Next());
  EXPECT_EQ(result.failure, "Cannot read Eva (bmp)");
  EXPECT_EQ(game_.Now().entry, "Eva (bmp)");
  EXPECT_EQ(game_.Now().position, 1);
  EXPECT_EQ(game_.Now().CoveredCount(), 99);
  EXPECT_EQ(game_.Now().rounds, 1);
  EXPECT_TRUE(Told().empty());
  // The next one after it shows.
  Do(Command::Next());
  EXPECT_EQ(game_.Now().entry, "Zuzana (jpg)");
  EXPECT_TRUE(game_.Now().pictureError.isEmpty());
}

}  // namespace
