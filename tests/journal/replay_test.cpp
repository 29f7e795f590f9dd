// A game replayed from its journal is the game that was played: the same state, the same undo history,
// whatever the random generator would draw now; a journal that does not replay is refused.
#include <QJsonArray>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "game/game.h"
#include "journal/command_codec.h"
#include "journal/journal.h"
#include "journal/replay.h"
#include "journal/unfinished_game.h"
#include "tests/journal/journal_fixture.h"

namespace {

using game::Command;
using journal::CommandRecord;

// The entries of every script but the locale tests; the draws of Played index into them modulo
// their count.
const QStringList kEntries = {QStringLiteral("Adam (jpg)"), QStringLiteral("Beáta (png)"), QStringLiteral("Cyril (jpg)"),
                              QStringLiteral("Dana (jpg)")};

// A game played live with scripted draws, its commands going through a real journal as the stage's do.
class Played {
public:
  // Members are initialized in declaration order: draws_ before live_, whose generator reads it,
  // and live_ before journal_.
  explicit Played(const QString& path, std::deque<int> draws = {2, 1, 3, 0, 2, 1})
      : draws_(std::move(draws)), live_([this](int count) {
          // Each draw takes the next scripted number modulo count and drops it; with the default
          // queue and four entries the first draw is 2, and with three entries a 3 gives 0. Once
          // the queue is empty every draw is 0.
          const int index = draws_.empty() ? 0 : draws_.front() % count;
          if (!draws_.empty()) draws_.pop_front();
          return index;
        }),
        journal_(path) {
    EXPECT_EQ(journal_.Open().availability, journal::Availability::Kept);
    // Only the entry equal to broken_ fails to load; broken_ starts empty and no entry here is
    // empty, so every picture loads until a script sets it.
    live_.SetLoader([this](const QString& entry, game::Mode) {
      return entry == broken_ ? game::PictureLoad{false, QStringLiteral("File not found")} : game::PictureLoad{};
    });
    // The game is begun before the connection, so every recorded command belongs to id_.
    id_ = journal_.BeginGame(journal_test::SmallGame());
    // Commands that Journaled rejects are not written. Each record carries its effect, read from
    // the live state right after the command ran; replay compares it, which is how the score and
    // turn cases below are refused.
    QObject::connect(&live_, &game::Game::Completed, [this](const Command& command) {
      if (!journal::Journaled(command)) return;
      CommandRecord record = journal::Encode(command);
      record.effect = journal::EffectOf(live_.Now());
      journal_.Record(record);
    });
  }
  // A refused command fails the test with its kind and reason, and the script goes on.
  void Run(const Command& command) {
    const game::Result result = live_.Run(command);
    EXPECT_TRUE(result) << journal::Encode(command).kind.toStdString() << ": " << result.reason.toStdString();
  }
  // Waits up to ten seconds for the writer thread before reading; a game with no commands gives an
  // empty list.
  QList<CommandRecord> Recorded() {
    EXPECT_TRUE(journal_.WaitUntilWritten(10000));
    return journal_.Commands(id_).value_or(QList<CommandRecord>());
  }
  // The live state as a replay knows it: its seats by their tokens' hashes.
  game::State Expected() const {
    game::State state = live_.Now();
    for (game::Seat& seat : state.seats) seat.token = journal::SeatHash(seat.token);
    // A player without a seat keeps an empty seat, not a hash of an empty token.
    for (game::Player& player : state.players)
      if (!player.seat.isEmpty()) player.seat = journal::SeatHash(player.seat);
    for (QString& buzzer : state.buzzers) buzzer = journal::SeatHash(buzzer);
    return state;
  }

  std::deque<int> draws_;
  QString broken_;
  game::Game live_;
  journal::Journal journal_;
  qint64 id_ = 0;
};

// name labels the script in the trace; play runs its commands on a fresh Played.
struct Script {
  const char* name;
  std::function<void(Played&)> play;
};

const Script kScripts[] = {
    {"scoring: tiles, wrong and right guesses, pass, go on",
     [](Played& p) {
       p.Run(Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), kEntries));
       p.Run(Command::AddPlayer(QStringLiteral("Žofia")));
       p.Run(Command::AddPlayer(QStringLiteral("Peter")));
       p.Run(Command::StartPlay());
       p.Run(Command::Uncover(12));
       p.Run(Command::SelectGuess(0));
       p.Run(Command::Guess());
       p.Run(Command::Uncover(40));
       p.Run(Command::Pass());
       p.Run(Command::Uncover(41));
       // Selects the row that the drawn entry has in kEntries, after the earlier guess of row 0.
       p.Run(Command::SelectGuess(kEntries.indexOf(p.live_.Now().entry)));
       p.Run(Command::Guess());
       p.Run(Command::GoOn());
       p.Run(Command::Uncover(99));
     }},
    {"scoring: undo to the round's start and part of the way back",
     [](Played& p) {
       p.Run(Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), kEntries));
       p.Run(Command::AddPlayer(QStringLiteral("Eva")));
       p.Run(Command::StartPlay());
       for (int tile : {3, 4, 5}) p.Run(Command::Uncover(tile));
       // Three undos take back the three uncovers; the redo puts the first one back.
       for (int i = 0; i < 3; ++i) p.Run(Command::Undo());
       p.Run(Command::Redo());
     }},
    {"scoring: the last tile ends the round",
     [](Played& p) {
       p.Run(Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), kEntries));
       p.Run(Command::AddPlayer(QStringLiteral("Eva")));
       p.Run(Command::StartPlay());
       // Every tile from 0 to kTiles - 1 is uncovered, so the last one closes the round before
       // GoOn.
       for (int tile = 0; tile < game::kTiles; ++tile) p.Run(Command::Uncover(tile));
       p.Run(Command::GoOn());
     }},
    {"scoring with a clock: time-outs with and without a tile, one taken back and done again",
     [](Played& p) {
       p.Run(Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), kEntries));
       p.Run(Command::AddPlayer(QStringLiteral("Žofia")));
       p.Run(Command::AddPlayer(QStringLiteral("Peter")));
       // A turn of 45 seconds; the replay must bring back turnSeconds, checked on its own below.
       p.Run(Command::StartPlay(45));
       p.Run(Command::Uncover(12));
       // Each time-out names the turn count read from the live state just before it.
       p.Run(Command::TimeOut(p.live_.Now().turns));
       p.Run(Command::TimeOut(p.live_.Now().turns));
       p.Run(Command::Undo());
       p.Run(Command::Redo());
       p.Run(Command::TimeOut(p.live_.Now().turns));
     }},
    {"presenter: forwards past the end and back",
     [](Played& p) {
       p.Run(Command::OpenForPresenter(QStringLiteral("/fotky/Hra.pxg"), kEntries));
       // Five steps forward over four entries goes past the end.
       for (int i = 0; i < 5; ++i) p.Run(Command::Next());
       p.Run(Command::UncoverAll());
       p.Run(Command::Previous());
       p.Run(Command::Uncover(55));
     }},
    {"a picture that failed to load",
     [](Played& p) {
       // Set before opening, so Beáta's failed load is part of what is recorded.
       p.broken_ = QStringLiteral("Beáta (png)");
       p.Run(Command::OpenForPresenter(QStringLiteral("/fotky/Hra.pxg"), kEntries));
       p.Run(Command::Next());
     }},
    {"phones: seats, a phone's moves and a seat freed",
     [](Played& p) {
       p.Run(Command::TakeSeat(QStringLiteral("token-1"), QStringLiteral("Mobil Jana")));
       p.Run(Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), kEntries));
       p.Run(Command::TakeSeat(QStringLiteral("token-2"), QStringLiteral("Mobil Igor")));
       p.Run(Command::AddPlayer(QStringLiteral("Hostiteľ")));
       p.Run(Command::StartPlay());
       // Run on the game directly, so a refusal here fails nothing.
       p.live_.Run(Command::HostModal(true));
       p.live_.Run(Command::HostModal(false));
       // Moves made from a phone carry its token, which the journal keeps only as a hash.
       p.Run(Command::Uncover(7, QStringLiteral("token-1")));
       p.Run(Command::SelectGuess(1, kEntries[1], QStringLiteral("token-1")));
       p.Run(Command::Guess(QStringLiteral("token-1")));
       p.Run(Command::FreeSeat(QStringLiteral("token-2")));
     }},
};

TEST(JournalReplay, ReplayedGameIsThePlayedGame) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(script.name);
    QTemporaryDir dir;
    Played played(dir.filePath(QStringLiteral("portrix.sqlite")));
    script.play(played);
    const QList<CommandRecord> recorded = played.Recorded();
    ASSERT_FALSE(recorded.isEmpty());

    // Whatever the generator would draw now, the recorded draws decide.
    game::Game replayed([](int count) { return count - 1; });
    // Replay runs the records into a fresh game and reports whether it succeeded, how many
    // commands it ran and, on failure, why.
    const journal::Replayed result = journal::Replay(replayed, recorded);
    EXPECT_TRUE(result.ok) << result.refusal.toStdString();
    EXPECT_EQ(result.commands, recorded.size());
    // Compared with Expected, because the replayed state holds seat hashes where the live one
    // holds tokens.
    EXPECT_TRUE(replayed.Now() == played.Expected());
    EXPECT_EQ(replayed.Now().turnSeconds, played.live_.Now().turnSeconds) << "a game brought back keeps its clock";

    // Records of a journal written before each kept its effect replay the same.
    QList<CommandRecord> older = recorded;
    // With every effect cleared, nothing is checked after each command, yet the state must still
    // come out the same.
    for (CommandRecord& record : older) record.effect = {};
    const std::optional<game::State> fromOlder = journal::ReplayedState(older);
    EXPECT_TRUE(fromOlder && *fromOlder == replayed.Now());

    // The undo history came back with it: a step back lands where the live game's does.
    if (played.live_.Now().canUndo) {
      played.Run(Command::Undo());
      EXPECT_TRUE(replayed.Run(Command::Undo()));
      EXPECT_TRUE(replayed.Now() == played.Expected());
    }
  }
}

TEST(JournalReplay, JournalThatDoesNotReplayIsRefused) {
  QTemporaryDir dir;
  Played played(dir.filePath(QStringLiteral("portrix.sqlite")));
  played.Run(Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), kEntries));
  played.Run(Command::AddPlayer(QStringLiteral("Eva")));
  played.Run(Command::StartPlay());
  played.Run(Command::Uncover(9));
  const QList<CommandRecord> recorded = played.Recorded();
  ASSERT_EQ(recorded.size(), 4);
  ASSERT_TRUE(journal::ReplayedState(recorded));
  // After one uncover the single player Eva has -1 and the turn stays with player 0, the values
  // the score and turn cases change.
  ASSERT_EQ(recorded[3].effect, (QJsonObject{{"scores", QJsonArray{-1}}, {"turn", 0}}));

  struct Case {
    const char* name;
    std::function<void(QList<CommandRecord>&)> spoil;
  };
  // Record 2 is StartPlay, which carries the round's draw, the draw ahead and the picture outcome;
  // record 3 is the uncover of tile 9, and appending it again repeats a tile already uncovered.
  const Case cases[] = {
      {"a kind this program does not know", [](QList<CommandRecord>& c) { c[3].kind = QStringLiteral("teleport"); }},
      {"a command the game refuses", [](QList<CommandRecord>& c) { c.append(c[3]); }},
      {"a round without its draw", [](QList<CommandRecord>& c) { c[2].drawn.reset(); }},
      {"a round without the draw ahead", [](QList<CommandRecord>& c) { c[2].arguments.remove(QStringLiteral("ahead")); }},
      {"a round without its picture's outcome", [](QList<CommandRecord>& c) { c[2].arguments.remove(QStringLiteral("picture")); }},
      {"a drawn entry the game does not hold", [](QList<CommandRecord>& c) { c[2].drawn = QStringLiteral("Zuzana (jpg)"); }},
      {"an entry drawn ahead that the game does not hold",
       [](QList<CommandRecord>& c) { c[2].arguments.insert(QStringLiteral("ahead"), QStringLiteral("Zuzana (jpg)")); }},
      {"a tile that left another score than recorded",
       [](QList<CommandRecord>& c) { c[3].effect.insert(QStringLiteral("scores"), QJsonArray{-2}); }},
      {"a command that left another player on turn",
       [](QList<CommandRecord>& c) { c[3].effect.insert(QStringLiteral("turn"), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils its own copy, so the cases do not add up.
    QList<CommandRecord> spoiled = recorded;
    c.spoil(spoiled);
    QString refusal;
    EXPECT_FALSE(journal::ReplayedState(spoiled, &refusal));
    // A refusal must also say why.
    EXPECT_FALSE(refusal.isEmpty());
  }
}

// Slovak sorts "Ch" after "H", English before: a guess kept as a row of the guess list named another
// person under another locale, a right guess replaying as wrong. The same journal must give the same
// scores under either locale; a record of an older journal, with the row alone, still replays.
TEST(JournalReplay, GuessesReplayTheSameUnderAnotherLocale) {
  const QLocale previous;
  // The previous default locale comes back when the test leaves, even when an ASSERT ends it
  // early.
  const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
  const QLocale slovak(QStringLiteral("sk_SK")), english(QStringLiteral("en_US"));
  const QStringList entries = {QStringLiteral("Chalupa (jpg)"), QStringLiteral("Hrabal (jpg)"), QStringLiteral("Ivan (jpg)")};
  QLocale::setDefault(english);
  const QStringList inEnglish = game::Game::Sorted(entries);
  QLocale::setDefault(slovak);
  // Without two different orders the test would prove nothing about locales.
  ASSERT_NE(game::Game::Sorted(entries), inEnglish) << "the two locales must order these entries apart";

  QTemporaryDir dir;
  // Hrabal is drawn, first of the Slovak guess list.
  Played played(dir.filePath(QStringLiteral("portrix.sqlite")), {0, 0});
  // The host's list box: the entry and its row.
  const auto select = [&played](const QString& entry) {
    // Sends both the row in the live guess list and the entry's name, as the list box gives them.
    played.Run(Command::SelectGuess(int(played.live_.Now().guesses.indexOf(entry)), entry));
  };
  played.Run(Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), entries));
  played.Run(Command::AddPlayer(QStringLiteral("Eva")));
  played.Run(Command::AddPlayer(QStringLiteral("Fero")));
  played.Run(Command::StartPlay());
  ASSERT_EQ(played.live_.Now().entry, entries[1]);
  // Eva guesses Chalupa wrongly and Fero guesses Hrabal rightly, leaving -7 and 10 as asserted
  // below.
  select(entries[0]);
  played.Run(Command::Guess());
  select(entries[1]);
  played.Run(Command::Guess());
  const game::State live = played.Expected();
  ASSERT_EQ(live.players[0].score, -7);
  ASSERT_EQ(live.players[1].score, 10);
  const QList<CommandRecord> recorded = played.Recorded();

  // Under either locale the scores, the turn and the entry named by the selected guess row must
  // match the game played under Slovak.
  for (const QLocale& locale : {slovak, english}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    const std::optional<game::State> replayed = journal::ReplayedState(recorded);
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->players, live.players);
    EXPECT_EQ(replayed->turn, live.turn);
    EXPECT_EQ(replayed->guesses.at(replayed->guess), entries[1]);
  }

  QList<CommandRecord> older = recorded;
  for (CommandRecord& record : older)
    if (record.kind == QStringLiteral("select-guess")) record.arguments.remove(QStringLiteral("entry"));
  QLocale::setDefault(slovak);
  const std::optional<game::State> replayed = journal::ReplayedState(older);
  ASSERT_TRUE(replayed);
  EXPECT_TRUE(*replayed == live);
}

// Presenter mode goes through the guess list in its order: a replay under another locale still shows the
// pictures that were shown, and goes on from there.
TEST(JournalReplay, PresenterPicturesReplayTheSameUnderAnotherLocale) {
  const QLocale previous;
  const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
  const QStringList entries = {QStringLiteral("Chalupa (jpg)"), QStringLiteral("Hrabal (jpg)"), QStringLiteral("Ivan (jpg)")};
  QLocale::setDefault(QLocale(QStringLiteral("sk_SK")));
  QTemporaryDir dir;
  Played played(dir.filePath(QStringLiteral("portrix.sqlite")));
  played.Run(Command::OpenForPresenter(QStringLiteral("/fotky/Hra.pxg"), entries));
  played.Run(Command::Next());
  played.Run(Command::Next());
  // Forward twice and back once; the picture shown then must be the one the replay shows.
  played.Run(Command::Previous());
  const QString shown = played.live_.Now().entry;
  const QList<CommandRecord> recorded = played.Recorded();

  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  // A generator that always draws 0, differing from the live one.
  game::Game replayed([](int) { return 0; });
  const journal::Replayed result = journal::Replay(replayed, recorded);
  ASSERT_TRUE(result.ok) << result.refusal.toStdString();
  EXPECT_EQ(replayed.Now().entry, shown);
  // The position in the guess list must point at that same picture under the English order.
  EXPECT_EQ(replayed.Now().guesses.at(replayed.Now().position), shown);
}

TEST(JournalReplay, OfferedOnlyWhileTheFileHoldsThePlayedEntries) {
  // The first command draws nothing; only the entries drawn by the other two have to be in the
  // file.
  QList<CommandRecord> commands(3);
  commands[1].drawn = QStringLiteral("Beáta (png)");
  commands[2].drawn = QStringLiteral("Adam (jpg)");
  EXPECT_TRUE(journal::StillHoldsPlayedEntries(commands, kEntries));
  EXPECT_TRUE(journal::StillHoldsPlayedEntries(commands, {QStringLiteral("Adam (jpg)"), QStringLiteral("Beáta (png)")}));
  // An entry that differs only by an accent counts as missing.
  EXPECT_FALSE(journal::StillHoldsPlayedEntries(commands, {QStringLiteral("Adam (jpg)"), QStringLiteral("Beata (png)")}));
  // A game file that cannot be read gives no entries.
  EXPECT_FALSE(journal::ReadEntries(QStringLiteral("/nowhere/Hra.pxg")));

  journal::GameRecord game;
  game.start.gameFile = QStringLiteral("/fotky/Naši susedia.pxg");
  game.lastMoveMs = QDateTime(QDate(2026, 3, 7), QTime(9, 5)).toMSecsSinceEpoch();
  // The question names the game file without its folder and suffix, followed by the time of the
  // last move.
  EXPECT_EQ(journal::ContinueQuestion(game),
            QStringLiteral("Hra „Naši susedia“ z 7. 3. 2026 9:05 nebola dokončená. Pokračovať v nej?"));
  EXPECT_EQ(journal::CannotContinueText(game),
            QStringLiteral("Hra „Naši susedia“ sa odvtedy zmenila alebo chýba, nedá sa v nej pokračovať."));
}

}  // namespace
