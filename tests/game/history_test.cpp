// Undo and redo within a scoring round, and the rounds' summaries that the moves in effect give.
#include "tests/game/game_fixture.h"

namespace {

using namespace game_testing;
using game::Move;
using game::RoundEnd;

// Each kind of step taken back gives exactly the state before it; taken back to the start of the round
// undo stops; done again every step has its first effect; a new step forgets what could be done again.
TEST_F(GameTest, UndoToTheRoundsStartAndBack) {
  Scoring({"A", "B", "C"});
  LeaveCovered({10, 11, 12});
  std::vector<State> states = {game_.Now()};
  Do(Command::Uncover(10));
  states.push_back(game_.Now());
  Do(Command::SelectGuess(GuessIndex(WrongEntry())));
  Do(Command::Guess());
  states.push_back(game_.Now());
  Do(Command::Uncover(11));
  states.push_back(game_.Now());
  Do(Command::Pass());
  states.push_back(game_.Now());
  Do(Command::Uncover(12));  // the last tile
  states.push_back(game_.Now());
  EXPECT_TRUE(game_.Now().canUndo);
  EXPECT_FALSE(game_.Now().canRedo);

  const auto same = [](State a, const State& b) {
    // Undo restores the round; what can be undone and redone is told apart, and a step that changes the
    // player on turn starts a new turn.
    a.canUndo = b.canUndo;
    a.canRedo = b.canRedo;
    a.turns = b.turns;
    return a == b;
  };
  // The wrong guess's step is taken back to the guess selected before it.
  states[1].guess = GuessIndex(WrongEntry());
  for (int i = int(states.size()) - 2; i >= 0; --i) {
    Do(Command::Undo());
    EXPECT_TRUE(same(states[i], game_.Now())) << "back to step " << i;
  }
  EXPECT_FALSE(game_.Now().canUndo);
  Refuse(Command::Undo());
  states[1].guess = -1;
  for (std::size_t i = 1; i < states.size(); ++i) {
    Do(Command::Redo());
    EXPECT_TRUE(same(states[i], game_.Now())) << "again step " << i;
  }
  Refuse(Command::Redo());
  EXPECT_EQ(Scores(), (std::vector<qint64>{-8, -1, -1}));

  // A new step after taking back forgets the steps that could be done again.
  Do(Command::Undo());
  Do(Command::Undo());
  EXPECT_TRUE(game_.Now().canRedo);
  Do(Command::Uncover(12));
  EXPECT_FALSE(game_.Now().canRedo);
}

// Neither a new round nor a new game can take back the round before.
TEST_F(GameTest, NewRoundAndNewGameForgetTheHistory) {
  Scoring({"A"});
  GuessEntry(game_.Now().entry);
  Do(Command::GoOn());
  EXPECT_FALSE(game_.Now().canUndo);
  Refuse(Command::Undo());
  Do(Command::Uncover(1));
  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)"}));
  Do(Command::AddPlayer("A"));
  Do(Command::StartPlay());
  EXPECT_FALSE(game_.Now().canUndo);
}

// A round's summary counts the tiles, tells how it ended and who guessed right after how many tiles,
// from the moves in effect: a move taken back is not counted.
TEST_F(GameTest, RoundSummariesFollowUndo) {
  draws_ = {0, 1};
  Scoring({"A", "B"});
  Do(Command::Uncover(0));
  Do(Command::Uncover(1));
  Do(Command::Undo());
  Do(Command::Pass());
  Do(Command::Uncover(5));
  GuessEntry("Adam (jpg)");
  Do(Command::GoOn());
  Do(Command::Uncover(9));

  const std::vector<game::RoundSummary> rounds = game_.PlayedRounds();
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_EQ(rounds[0].entry, "Adam (jpg)");
  EXPECT_TRUE(rounds[0].scoring);
  EXPECT_EQ(rounds[0].uncovered, 2);
  EXPECT_EQ(rounds[0].end, RoundEnd::RightGuess);
  EXPECT_EQ(rounds[0].guessedBy, 1);
  EXPECT_EQ(rounds[0].tilesBeforeGuess, 2);
  EXPECT_EQ(rounds[0].moves, (QList<Move>{{Move::Kind::Tile, 0, 0, {}},
                                          {Move::Kind::Pass, 0, -1, {}},
                                          {Move::Kind::Tile, 1, 5, {}},
                                          {Move::Kind::RightGuess, 1, -1, "Adam (jpg)"}}));
  EXPECT_EQ(rounds[1].entry, "Beáta (jpg)");
  EXPECT_EQ(rounds[1].end, RoundEnd::InPlay);
  EXPECT_EQ(rounds[1].uncovered, 1);
  EXPECT_EQ(rounds[1].guessedBy, -1);
}

}  // namespace
