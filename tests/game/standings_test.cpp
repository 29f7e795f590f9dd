// The standings at the end of a scoring game: shared places, Slovak agreement after numbers, and the
// facts from the rounds in effect.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "game/standings.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace game;
using PlayedGame = game_testing::GameTest;

QList<Player> PlayersScoring(const QList<qint64>& scores) {
  QList<Player> players;
  for (qint64 score : scores) players.append({QStringLiteral("P%1").arg(players.size()), score, {}});
  return players;
}

// Equal scores share a place and the next place skips them; equal scores keep the players' order, so
// that the same game always shows the same podium.
TEST(Standings, PlacesWithTies) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  const struct {
    QList<qint64> scores;
    QList<std::pair<int, int>> expected;  // (player, place), best first
  } cases[] = {
      {{}, {}},
      {{5}, {{0, 1}}},
      {{10, 20, 20, 5}, {{1, 1}, {2, 1}, {0, 3}, {3, 4}}},
      {{0, 0, 0}, {{0, 1}, {1, 1}, {2, 1}}},
      {{-3, -1, -3, 7}, {{3, 1}, {1, 2}, {0, 3}, {2, 3}}},
      {{1, 3, 3, 2, 2}, {{1, 1}, {2, 1}, {3, 3}, {4, 3}, {0, 5}}},
      {{kMin, kMax, kMin}, {{1, 1}, {0, 2}, {2, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<qint64>(c.scores.begin(), c.scores.end())));
    const QList<Player> players = PlayersScoring(c.scores);
    QList<std::pair<int, int>> got;
    for (const Standing& s : StandingsOf(players)) {
      got.append({s.player, s.place});
      EXPECT_EQ(s.name, players[s.player].name);
      EXPECT_EQ(s.score, players[s.player].score);
    }
    EXPECT_EQ(got, c.expected);
  }
}

// Only 1, 2, 3, 4 and their negatives take the short forms: 0, 11 to 14, 21 and 22 take the long one.
TEST(Standings, SlovakAgreementAfterNumbers) {
  const struct {
    qint64 count;
    const char* points;
    const char* tiles;
  } cases[] = {
      {1, "bod", "políčko"},        {2, "body", "políčka"},      {4, "body", "políčka"},
      {5, "bodov", "políčok"},      {0, "bodov", "políčok"},     {11, "bodov", "políčok"},
      {12, "bodov", "políčok"},     {21, "bodov", "políčok"},    {22, "bodov", "políčok"},
      {101, "bodov", "políčok"},    {-1, "bod", "políčko"},      {-3, "body", "políčka"},
      {-4, "body", "políčka"},      {-5, "bodov", "políčok"},    {-22, "bodov", "políčok"},
      {std::numeric_limits<qint64>::min(), "bodov", "políčok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(PointsWord(c.count), QString::fromUtf8(c.points));
    EXPECT_EQ(TilesWord(c.count), QString::fromUtf8(c.tiles));
  }
  EXPECT_EQ(PlaceText(2, 5, 23), QStringLiteral("2. miesto z 5 – 23 bodov"));
  EXPECT_EQ(PlaceText(1, 1, 1), QStringLiteral("1. miesto z 1 – 1 bod"));
  EXPECT_EQ(PlaceText(3, 3, -3), QStringLiteral("3. miesto z 3 – -3 body"));
  EXPECT_EQ(StandingText({0, QStringLiteral("%2 Jana"), 21, 1}), QStringLiteral("1. %2 Jana – 21 bodov"));
}

RoundSummary Round(RoundEnd end, int uncovered, int guessedBy = -1, int tilesBeforeGuess = -1) {
  RoundSummary round;
  round.scoring = true;
  round.end = end;
  round.uncovered = uncovered;
  round.guessedBy = guessedBy;
  round.tilesBeforeGuess = tilesBeforeGuess;
  return round;
}

// Pictures count when their round ended; the fastest guess is the first with the fewest tiles; the
// round still in play counts for the most tiles; presenter rounds count for nothing.
TEST(Standings, FactsFromTheRounds) {
  const QList<Player> players = {{QStringLiteral("Ľubo"), 0, {}}, {QStringLiteral("Mária"), 0, {}},
                                 {QStringLiteral("%2 Jana %1"), 0, {}}};
  RoundSummary presenter = Round(RoundEnd::LastTile, 100);
  presenter.scoring = false;
  const std::vector<RoundSummary> rounds = {
      Round(RoundEnd::RightGuess, 7, 1, 7),  Round(RoundEnd::LastTile, 40),
      Round(RoundEnd::RightGuess, 3, 2, 3),  Round(RoundEnd::RightGuess, 3, 0, 3),
      Round(RoundEnd::InPlay, 55),           presenter,
  };
  const GameFacts facts = FactsOf(rounds);
  EXPECT_EQ(facts.pictures, 4);
  EXPECT_EQ(facts.fastestBy, 2);
  EXPECT_EQ(facts.fastestTiles, 3);
  EXPECT_EQ(facts.mostUncovered, 55);
  EXPECT_EQ(FactLines(facts, players),
            QStringList({QStringLiteral("Obrázkov v hre: 4"), QStringLiteral("Najrýchlejší odhad: %2 Jana %1 (3 políčka)"),
                         QStringLiteral("Najviac odkrytých políčok v jednom kole: 55")}));

  // A guess before any tile beats them all; one tile takes the singular.
  EXPECT_EQ(FactLines(FactsOf({Round(RoundEnd::RightGuess, 1, 1, 1), Round(RoundEnd::RightGuess, 0, 0, 0)}), players)[1],
            QStringLiteral("Najrýchlejší odhad: Ľubo (0 políčok)"));
  EXPECT_EQ(FactLines(FactsOf({Round(RoundEnd::RightGuess, 1, 1, 1)}), players)[1],
            QStringLiteral("Najrýchlejší odhad: Mária (1 políčko)"));

  // Without a right guess there is no fastest one to name.
  EXPECT_EQ(FactLines(FactsOf({Round(RoundEnd::LastTile, 100), Round(RoundEnd::InPlay, 0)}), players),
            QStringList({QStringLiteral("Obrázkov v hre: 1"), QStringLiteral("Najviac odkrytých políčok v jednom kole: 100")}));
  EXPECT_EQ(FactLines(FactsOf({}), {}),
            QStringList({QStringLiteral("Obrázkov v hre: 0"), QStringLiteral("Najviac odkrytých políčok v jednom kole: 0")}));
}

// A game played through the model: the standings and facts come from the moves in effect, a tile
// taken back counts for nothing, and a round lost to the last tile counts as a picture.
TEST_F(PlayedGame, StandingsAndFacts) {
  draws_ = {0, 1, 2};
  Scoring({"Ľubo", "Mária", "Ján"});
  Do(Command::Uncover(0));
  Do(Command::Uncover(1));
  Do(Command::Pass());                // Ľubo -2
  Do(Command::Uncover(2));
  GuessEntry(game_.Now().entry);      // Mária -1 +10 after 3 tiles
  Do(Command::GoOn());
  Do(Command::Uncover(7));
  Do(Command::Undo());
  GuessEntry(game_.Now().entry);      // Ján +10 before any tile in effect
  Do(Command::GoOn());
  LeaveCovered({50});
  Do(Command::Uncover(50));           // Ľubo -1: the last tile ends the round
  Do(Command::GoOn());
  Do(Command::Uncover(3));            // Mária -1, the round still in play

  const QList<Player>& players = game_.Now().players;
  QList<std::pair<QString, int>> standings;
  for (const Standing& s : StandingsOf(players)) standings.append({s.name, s.place});
  EXPECT_EQ(standings, (QList<std::pair<QString, int>>{{"Ján", 1}, {"Mária", 2}, {"Ľubo", 3}}));
  EXPECT_EQ(Scores(), (std::vector<qint64>{-3, 8, 10}));
  EXPECT_EQ(FactLines(FactsOf(game_.PlayedRounds()), players),
            QStringList({"Obrázkov v hre: 3", "Najrýchlejší odhad: Ján (0 políčok)",
                         "Najviac odkrytých políčok v jednom kole: 3"}));
}

// "Koniec hry" ends scoring play with the standings and facts in the state for every view; the players
// stay for "Hráme!", which plays a new game of the same file whose facts know nothing of the last one.
TEST_F(PlayedGame, EndingAGameLeavesItsStandingsUntilTheNextGame) {
  Refuse(Command::EndGame());
  draws_ = {0, 1, 2, 0, 1};
  Scoring({"Ľubo", "Mária"});
  Do(Command::Uncover(0));
  GuessEntry(game_.Now().entry);  // Ľubo -1 +10 after 1 tile
  Do(Command::GoOn());
  Do(Command::Uncover(5));        // Mária -1, and two tiles of this round
  Do(Command::Uncover(6));
  Do(Command::Undo());
  Told();

  const State& ended = Do(Command::EndGame());
  EXPECT_EQ(Told(), std::vector<Event::Kind>{Event::Kind::GameEnded});
  EXPECT_EQ(ended.mode, Mode::ScoringSetup);
  EXPECT_TRUE(ended.Ended());
  ASSERT_EQ(ended.standings.size(), 2);
  EXPECT_EQ(ended.standings[0].name, "Ľubo");
  EXPECT_EQ(ended.standings[0].score, 9);
  EXPECT_EQ(ended.standings[1].place, 2);
  EXPECT_EQ(ended.facts, QStringList({"Obrázkov v hre: 1", "Najrýchlejší odhad: Ľubo (1 políčko)",
                                      "Najviac odkrytých políčok v jednom kole: 1"}));
  EXPECT_EQ(ended.players.size(), 2);
  EXPECT_FALSE(ended.canUndo || ended.goOn || ended.turnGiven);
  Refuse(Command::Undo());
  Refuse(Command::EndGame());

  const State& again = Do(Command::StartPlay());
  EXPECT_FALSE(again.Ended());
  EXPECT_TRUE(again.facts.isEmpty());
  EXPECT_EQ(Scores(), (std::vector<qint64>{0, 0}));
  EXPECT_EQ(game_.PlayedRounds().size(), 1u);
  EXPECT_EQ(FactsOf(game_.PlayedRounds()).pictures, 0);
}

// A phone that joined during play joins the players of the next game; another game opened over the
// standings takes them away.
TEST_F(PlayedGame, AfterTheEndPhonesWaitingJoinAndAnotherGameLeavesTheStandings) {
  Scoring({"Eva"});
  Do(Command::TakeSeat(QStringLiteral("t1"), QStringLiteral("Ondro")));
  const State& ended = Do(Command::EndGame());
  EXPECT_EQ(ended.standings.size(), 1);
  ASSERT_EQ(ended.players.size(), 2);
  EXPECT_EQ(ended.players[1].seat, "t1");
  EXPECT_FALSE(Do(Command::OpenForPresenter("iná.pxg", {"Adam (jpg)"})).Ended());
}

}  // namespace
