/*
 * Builds each test's Game with its draws taken from the draws_ queue and its picture loads failing
 * for entries listed in broken_. Every Played event and Changed signal is recorded. Do and Refuse
 * run one command and check its result, and the other helpers build common setups from them.
 */
#include "tests/game/game_fixture.h"

namespace game_testing {

GameTest::GameTest()
    : game_([this](int count) {
        ++drawsAsked_;
        // An empty script draws 0, though the ask is still counted.
        if (draws_.empty()) return 0;
        const int index = draws_.front();
        draws_.pop_front();
        // A scripted draw must fit the choices offered, e.g. draw 2 among three entries.
        EXPECT_LT(index, count);
        return index;
      }) {
  game_.SetLoader([this](const QString& entry, Mode) {
    ++loads_;
    if (broken_.contains(entry)) return game::PictureLoad{false, "Cannot read " + entry};
    return game::PictureLoad{};
  });
  QObject::connect(&game_, &Game::Played, [this](const Event& event) { events_.push_back(event); });
  QObject::connect(&game_, &Game::Changed, [this] { ++changed_; });
}

const State& GameTest::Do(const Command& command) {
  const game::Result result = game_.Run(command);
  EXPECT_TRUE(result.ok) << int(command.kind) << ": " << result.reason.toStdString();
  EXPECT_TRUE(result.failure.isEmpty()) << int(command.kind) << ": " << result.failure.toStdString();
  return game_.Now();
}

void GameTest::Refuse(const Command& command) {
  // Snapshots the state, event count and change count first, so a refusal that still changed or
  // told anything fails.
  const State before = game_.Now();
  const std::size_t told = events_.size();
  const int changed = changed_;
  const game::Result result = game_.Run(command);
  EXPECT_FALSE(result.ok) << int(command.kind);
  EXPECT_FALSE(result.reason.isEmpty()) << int(command.kind);
  EXPECT_TRUE(game_.Now() == before) << int(command.kind);
  EXPECT_EQ(events_.size(), told) << int(command.kind);
  EXPECT_EQ(changed_, changed) << int(command.kind);
}

void GameTest::Scoring(const QStringList& players, const QStringList& entries, int seconds) {
  Do(Command::OpenForScoring("hra.pxg", entries));
  for (const QString& player : players) Do(Command::AddPlayer(player));
  Do(Command::StartPlay(seconds));
}

void GameTest::LeaveCovered(std::initializer_list<int> tiles) {
  State state = game_.Now();
  // Tiles not listed are set uncovered and written back through Restore rather than by Uncover
  // commands, so no player pays.
  for (int tile = 0; tile < game::kTiles; ++tile) state.covered[tile] = std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
  game_.Restore(state);
}

int GameTest::GuessIndex(const QString& entry) const { return int(game_.Now().guesses.indexOf(entry)); }

void GameTest::GuessEntry(const QString& entry) {
  // Selects only when another row is selected, since selecting the selected row again is refused.
  if (game_.Now().guess != GuessIndex(entry)) Do(Command::SelectGuess(GuessIndex(entry)));
  Do(Command::Guess());
}

QString GameTest::WrongEntry() const {
  for (const QString& entry : game_.Now().guesses)
    if (entry != game_.Now().entry) return entry;
  // Empty when every guess equals the entry on screen.
  return {};
}

std::vector<qint64> GameTest::Scores() const {
  std::vector<qint64> scores;
  for (const game::Player& player : game_.Now().players) scores.push_back(player.score);
  return scores;
}

std::vector<Event::Kind> GameTest::Told() {
  std::vector<Event::Kind> kinds;
  for (const Event& event : events_) kinds.push_back(event.kind);
  // Clearing makes the next call report only later events.
  events_.clear();
  return kinds;
}

}  // namespace game_testing
