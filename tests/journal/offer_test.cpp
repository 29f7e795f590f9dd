// The question at start: asked for the newest open game of the photo folder when it can go on; refused
// with its text when the game file is gone or no longer holds the entries played, or the journal does
// not replay; nothing for a game that ended or was left.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "data/game_file.h"
#include "game/game.h"
#include "journal/command_codec.h"
#include "journal/journal.h"
#include "journal/unfinished_game.h"
#include "tests/journal/journal_fixture.h"

namespace {

using journal::Offer;

// WriteGameFile takes std::string entries, so each QString is converted in order; an empty list
// gives an empty vector.
std::vector<std::string> Std(const QStringList& entries) {
  std::vector<std::string> list;
  for (const QString& entry : entries) list.push_back(entry.toStdString());
  return list;
}

// Each test starts from a game file of three entries in a folder of its own, an opened journal
// with one begun game that points at that folder and file, and a live game whose completed
// commands go into the journal.
class StartOffer : public ::testing::Test {
public:
  void SetUp() override {
    folder_ = dir_.filePath(QStringLiteral("fotky"));
    ASSERT_TRUE(QDir().mkpath(folder_));
    file_ = folder_ + QStringLiteral("/Naši susedia.pxg");
    WriteGameFile(file_.toStdString(), Std(entries_));
    // The test stops here unless the journal is kept, because every later step writes to it.
    ASSERT_EQ(journal_.Open().availability, journal::Availability::Kept);
    journal::GameStart start = journal_test::SmallGame();
    start.photoFolder = folder_;
    start.gameFile = file_;
    start.entries = entries_;
    game_ = journal_.BeginGame(start);
    // Connected before any command runs, so all four commands are encoded and recorded in order;
    // that is why the offer later carries exactly four.
    QObject::connect(&live_, &game::Game::Completed,
                     [this](const game::Command& command) { journal_.Record(journal::Encode(command)); });
    for (const game::Command& command :
         {game::Command::OpenForScoring(file_, entries_), game::Command::AddPlayer(QStringLiteral("Eva")),
          game::Command::StartPlay(), game::Command::Uncover(4)})
      ASSERT_TRUE(live_.Run(command));
    // The entry of the round that StartPlay drew; one refusal case writes the file without it.
    played_ = live_.Now().entry;
  }

  QTemporaryDir dir_;
  QString folder_, file_, played_;
  const QStringList entries_ = {QStringLiteral("Adam (jpg)"), QStringLiteral("Beáta (png)"), QStringLiteral("Cyril (jpg)")};
  // Declared after dir_, so the folder exists when this path is built and is removed only after
  // the journal is destroyed.
  journal::Journal journal_{dir_.filePath(QStringLiteral("portrix.sqlite"))};
  // The generator always returns the last index, count - 1, so the draws are the same on every
  // run.
  game::Game live_{[](int count) { return count - 1; }};
  qint64 game_ = 0;
};

TEST_F(StartOffer, AsksWhileTheGameCanGoOn) {
  const Offer offer = journal::OfferAtStart(journal_, folder_);
  ASSERT_EQ(offer.kind, Offer::Kind::Ask);
  EXPECT_EQ(offer.game.id, game_);
  EXPECT_EQ(offer.commands.size(), 4);
  EXPECT_EQ(offer.text, journal::ContinueQuestion(offer.game));
  EXPECT_TRUE(offer.text.startsWith(QStringLiteral("Hra „Naši susedia“ z ")));

  // An entry added to the file since, or one that was never played gone, changes nothing.
  WriteGameFile(file_.toStdString(), Std(QStringList{played_, QStringLiteral("Dana (jpg)")}));
  EXPECT_EQ(journal::OfferAtStart(journal_, folder_).kind, Offer::Kind::Ask);
}

TEST_F(StartOffer, RefusesAGameThatCannotGoOn) {
  struct Case {
    const char* name;
    std::function<void(StartOffer&)> change;
  };
  const Case cases[] = {
      {"the game file is gone", [](StartOffer& t) { QFile::remove(t.file_); }},
      {"the entry played is no longer in the file",
       [](StartOffer& t) {
         QStringList others = t.entries_;
         others.removeAll(t.played_);
         WriteGameFile(t.file_.toStdString(), Std(others));
       }},
      {"the journal does not replay",
       [](StartOffer& t) {
         // Makes game_ current again after its four commands, so the next record becomes its
         // fifth.
         t.journal_.ContinueGame(t.game_, 4);
         t.journal_.Record(journal::Encode(game::Command::Uncover(4)));  // a tile uncovered twice
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the file is restored before each case; the record added by the journal case stays in
    // the journal for any case after it.
    WriteGameFile(file_.toStdString(), Std(entries_));
    c.change(*this);
    const Offer offer = journal::OfferAtStart(journal_, folder_);
    // Every cause gives the same kind and the same text, whichever check failed.
    EXPECT_EQ(offer.kind, Offer::Kind::CannotContinue);
    EXPECT_EQ(offer.text, QStringLiteral("Hra „Naši susedia“ sa odvtedy zmenila alebo chýba, nedá sa v nej pokračovať."));
  }
}

TEST_F(StartOffer, NothingForAGameLeftOrEndedOrAnotherFolder) {
  EXPECT_EQ(journal::OfferAtStart(journal_, dir_.filePath(QStringLiteral("ine"))).kind, Offer::Kind::None);
  // The game is first left, then ended; after each, no offer is made.
  for (const journal::Outcome outcome : {journal::Outcome::Left, journal::Outcome::Ended}) {
    journal_.Finish(game_, outcome);
    EXPECT_EQ(journal::OfferAtStart(journal_, folder_).kind, Offer::Kind::None);
  }
}

}  // namespace
