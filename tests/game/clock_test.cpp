// The clock of each turn on the model: "Hráme!" keeps its length, a time-out passes only the turn it
// names, and undo and redo take it back like a pass and start new turns.
#include <functional>

#include "tests/game/game_fixture.h"

namespace {

using namespace game_testing;
using game::RoundEnd;
using K = Event::Kind;

const QStringList kEntries = {"Adam (jpg)", "Beáta (jpg)", "Cyril (jpg)"};

// Where a time-out can come and where it cannot: only for the turn on play of a clocked game whose
// round is in play; a late one, for a turn that a move already ended, never skips the next player.
TEST_F(GameTest, TimeOutOnlyForTheTurnOnPlay) {
  const struct {
    const char* name;
    std::function<void()> reach;
    int turnsBack;  // the time-out names the turn this many before the one on play
    bool taken;
  } cases[] = {
      {"scoring setup", [this] { Do(Command::OpenForScoring("hra.pxg", kEntries)); Do(Command::AddPlayer("A")); }, 0, false},
      {"presenter mode", [this] { Do(Command::OpenForPresenter("hra.pxg", kEntries)); }, 0, false},
      {"play without a clock", [this] { Scoring({"A", "B"}, kEntries, 0); }, 0, false},
      {"the first turn", [this] { Scoring({"A", "B"}, kEntries, 30); }, 0, true},
      {"a turn a pass ended", [this] {
         Scoring({"A", "B"}, kEntries, 30);
         Do(Command::Uncover(4));
         Do(Command::Pass());
       }, 1, false},
      {"a turn a wrong guess ended", [this] {
         Scoring({"A", "B"}, kEntries, 30);
         Do(Command::SelectGuess(GuessIndex(WrongEntry())));
         Do(Command::Guess());
       }, 1, false},
      {"after the round's end", [this] {
         Scoring({"A", "B"}, kEntries, 30);
         GuessEntry(game_.Now().entry);
       }, 0, false},
      {"the next round, the same turn", [this] {
         Scoring({"A", "B"}, kEntries, 30);
         GuessEntry(game_.Now().entry);
         Do(Command::GoOn());
       }, 0, true},
      {"a turn from before the steps back", [this] {
         Scoring({"A", "B"}, kEntries, 30);
         Do(Command::Uncover(4));
         Do(Command::Pass());
         Do(Command::Undo());
       }, 1, false},
      {"after the game's end", [this] {
         Scoring({"A", "B"}, kEntries, 30);
         Do(Command::EndGame());
       }, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game_.Restore(State{});
    c.reach();
    const State before = game_.Now();
    const Command timeOut = Command::TimeOut(before.turns - c.turnsBack);
    if (!c.taken) {
      Refuse(timeOut);
      continue;
    }
    Told();
    const State& after = Do(timeOut);
    EXPECT_EQ(after.turn, (before.turn + 1) % 2);
    EXPECT_EQ(after.turns, before.turns + 1);
    EXPECT_EQ(after.players, before.players) << "no points change";
    EXPECT_EQ(after.covered, before.covered);
    EXPECT_EQ(Told(), (std::vector<K>{K::TimeOut}));
    // The same time-out again is late: the next player keeps the turn.
    Refuse(timeOut);
  }
}

// What the player uncovered stays paid for; the turn passes without a tile, and undo takes the
// time-out back like a pass, redo does it again; each step that changes the player starts a new turn.
TEST_F(GameTest, TimeOutIsAPassThatUndoTakesBack) {
  Scoring({"A", "B", "C"}, kEntries, 15);
  EXPECT_EQ(game_.Now().turnSeconds, 15);
  Do(Command::Uncover(7));
  EXPECT_EQ(game_.Now().turns, 1) << "a tile starts no turn";
  const State before = game_.Now();
  Do(Command::TimeOut(1));
  EXPECT_EQ(game_.Now().turn, 1);
  EXPECT_FALSE(game_.Now().canPass);
  EXPECT_EQ(Scores(), (std::vector<qint64>{-1, 0, 0}));
  Do(Command::TimeOut(2));  // B's turn ran out without a tile
  EXPECT_EQ(game_.Now().turn, 2);
  EXPECT_EQ(game_.Now().turns, 3);

  Do(Command::Undo());
  EXPECT_EQ(game_.Now().turn, 1);
  EXPECT_EQ(game_.Now().turns, 4) << "a step back to another player is a new turn";
  Do(Command::Undo());
  State back = game_.Now();
  EXPECT_EQ(back.turns, 5);
  back.turns = before.turns;
  back.canRedo = before.canRedo;
  EXPECT_TRUE(back == before) << "taken back to A's turn, the tile still uncovered";
  Refuse(Command::TimeOut(1));
  Do(Command::Undo());  // the tile: A stays on turn
  EXPECT_EQ(game_.Now().turns, 5);
  Do(Command::Redo());
  Do(Command::Redo());
  EXPECT_EQ(game_.Now().turn, 1);
  EXPECT_EQ(game_.Now().turns, 6);
  Do(Command::TimeOut(6));
  EXPECT_EQ(game_.Now().turn, 2);
  EXPECT_FALSE(game_.Now().canRedo) << "a new time-out forgets what could be done again";
}

// "Hráme!" carries the clock's length into the game; every game starts its turns afresh.
TEST_F(GameTest, StartPlayCarriesTheClock) {
  Scoring({"A"}, kEntries, 180);
  EXPECT_EQ(game_.Now().turnSeconds, 180);
  EXPECT_EQ(game_.Now().turns, 1);
  Do(Command::TimeOut(1));
  Do(Command::EndGame());
  Refuse(Command::StartPlay(-15));
  Do(Command::StartPlay());
  EXPECT_EQ(game_.Now().turnSeconds, 0);
  EXPECT_EQ(game_.Now().turns, 1);
  Refuse(Command::TimeOut(1));
}

}  // namespace
