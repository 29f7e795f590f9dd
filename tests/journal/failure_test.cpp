// When the journal cannot be kept: damaged files go aside and a new one starts, a newer program's file
// is left alone, a read-only or full folder stops the journal with one warning, and play never fails.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "journal/journal.h"
#include "tests/journal/journal_fixture.h"

namespace {

using journal::Availability;
using journal::Journal;
using journal_test::Command;
using journal_test::SmallGame;
using journal_test::Warnings;

constexpr int kPage = 4096;  // SQLite's default page size, which the journal keeps

// A tmpfs mounted for the test (only root may), unmounted at the end.
class TmpfsMount {
public:
  TmpfsMount(const QString& folder, const QByteArray& options) : folder_(QFile::encodeName(folder)) {
    mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

private:
  QByteArray folder_;
  bool mounted_ = false;
};

QString AsideName() {
  return QStringLiteral("portrix.sqlite.poskodena-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

struct DamageCase {
  const char* name;
  std::function<QByteArray(QByteArray)> damage;
  bool seenAtStart;
};

QByteArray Flipped(QByteArray bytes, qsizetype at) {
  bytes[at] = char(bytes[at] ^ 0x5a);
  return bytes;
}

// Offsets into the middle of the file, drawn once with a fixed seed so that a failure repeats.
std::vector<qsizetype> TruncationLengths(qsizetype size) {
  std::mt19937 random(25);
  std::uniform_int_distribution<qsizetype> length(1, size - 2 * kPage);
  std::vector<qsizetype> lengths;
  for (int i = 0; i < 6; ++i) lengths.push_back(length(random));
  return lengths;
}

// Three games of a hundred commands: a file of many pages.
class Damage : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = dir_.filePath(QStringLiteral("portrix.sqlite"));
    journal_test::PlayGames(path_, 3, 100);
    sound_ = journal_test::ReadAll(path_);
    ASSERT_GT(sound_.size(), 8 * kPage);
    ASSERT_FALSE(QFile::exists(path_ + "-wal"));
  }

  // Opens the damaged file and checks what follows: moved aside whole and a new journal started, or
  // (for damage no check sees) kept, and no read fails the program.
  void Check(const char* name, const QByteArray& damaged, bool seenAtStart, bool withWal = false) {
    SCOPED_TRACE(name);
    journal_test::WriteAll(path_, damaged);
    QFile::remove(path_ + "-wal");
    QFile::remove(path_ + "-shm");
    if (withWal) journal_test::WriteAll(path_ + "-wal", "left by a crash");
    {
      Journal journal(path_);
      const journal::Opening opening = journal.Open();
      EXPECT_EQ(opening.availability, Availability::Kept);
      if (seenAtStart) {
        EXPECT_EQ(opening.notice, journal::DamagedNotice(AsideName()));
        EXPECT_EQ(journal_test::ReadAll(dir_.filePath(AsideName())), damaged);
        if (withWal) {
          EXPECT_EQ(journal_test::ReadAll(dir_.filePath(AsideName() + "-wal")), "left by a crash");
        }
        EXPECT_TRUE(journal.Games(0, 10).isEmpty());
      } else {
        EXPECT_TRUE(opening.notice.isEmpty());
        journal.UnfinishedGame(QStringLiteral("/fotky"));
        if (const auto game = journal.UnfinishedGame(QStringLiteral("/fotky"))) journal.Commands(game->id);
        journal.Games(0, 10);
      }
      // Play goes on: a new game is written either way.
      EXPECT_NE(journal.BeginGame(SmallGame()), 0);
      journal.Record(Command(QStringLiteral("uncover"), 1));
      EXPECT_TRUE(journal.WaitUntilWritten(10000));
    }
    for (const QString& file : QDir(dir_.path()).entryList({AsideName() + "*"})) QFile::remove(dir_.filePath(file));
  }

  QTemporaryDir dir_;
  QString path_;
  QByteArray sound_;
};

TEST_F(Damage, TableOfDamagedFiles) {
  const qsizetype last = sound_.size() - 1;
  const DamageCase cases[] = {
      {"not SQLite", [](QByteArray) { return QByteArray("Hra: Ukážka\r\nAnna (jpg)\r\n"); }, true},
      {"one byte left", [](QByteArray bytes) { return bytes.left(1); }, true},
      {"header cut short", [](QByteArray bytes) { return bytes.left(60); }, true},
      {"magic flipped", [](QByteArray bytes) { return Flipped(bytes, 3); }, true},
      {"page size flipped", [](QByteArray bytes) { return Flipped(bytes, 16); }, true},
      {"payload fraction flipped", [](QByteArray bytes) { return Flipped(bytes, 21); }, true},
      {"read version flipped", [](QByteArray bytes) { return Flipped(bytes, 19); }, true},
      {"a table page's type flipped", [](QByteArray bytes) { return Flipped(bytes, 2 * kPage); }, true},
      {"a page's cell count flipped", [](QByteArray bytes) { return Flipped(bytes, 3 * kPage + 3); }, true},
      // The last byte of the last page is a record's text: no check can see it.
      {"a stored text flipped", [last](QByteArray bytes) { return Flipped(bytes, last); }, false},
  };
  for (const DamageCase& c : cases) Check(c.name, c.damage(sound_), c.seenAtStart);
  // The -wal goes aside with its database, untouched.
  Check("not SQLite, with a -wal", "not a database", true, true);
  Check("a table page's type flipped, with a -wal", Flipped(sound_, 2 * kPage), true, true);
  for (const qsizetype length : TruncationLengths(sound_.size()))
    Check(qPrintable(QStringLiteral("truncated to %1 bytes").arg(length)), sound_.left(length), true);
}

// A name already taken the same day is never overwritten.
TEST_F(Damage, SecondDamageTheSameDayKeepsTheFirst) {
  journal_test::WriteAll(path_, "not a database");
  { Journal journal(path_); journal.Open(); }
  journal_test::WriteAll(path_, "not a database either");
  Journal journal(path_);
  EXPECT_EQ(journal.Open().notice, journal::DamagedNotice(AsideName() + "-2"));
  EXPECT_EQ(journal_test::ReadAll(dir_.filePath(AsideName())), "not a database");
  EXPECT_EQ(journal_test::ReadAll(dir_.filePath(AsideName() + "-2")), "not a database either");
}

// A newer program's database is left as it is; this one plays without a journal and says so once.
TEST(JournalFailure, NewerSchemaIsLeftAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("portrix.sqlite"));
  journal_test::PlayGames(path, 1, 5);
  {
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 7")));
    }
    QSqlDatabase::removeDatabase(name);
  }
  const QByteArray before = journal_test::ReadAll(path);
  {
    Journal journal(path);
    Warnings warnings(journal);
    const journal::Opening opening = journal.Open();
    EXPECT_EQ(opening.availability, Availability::NewerSchema);
    EXPECT_TRUE(opening.notice.isEmpty());
    EXPECT_FALSE(journal.UnfinishedGame(QStringLiteral("/fotky")));
    EXPECT_EQ(journal.BeginGame(SmallGame()), 0);
    EXPECT_EQ(journal.Record(Command(QStringLiteral("uncover"), 1)), 0);
    EXPECT_EQ(journal.BeginGame(SmallGame()), 0);
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral(
                                    "Priebeh hry sa nedá ukladať: záznam hier pochádza z novšej verzie programu.")});
  }
  EXPECT_EQ(journal_test::ReadAll(path), before);
  EXPECT_EQ(journal_test::QueryValue(path, QStringLiteral("PRAGMA user_version")).toInt(), 7);
}

// A data folder that cannot be written: with a journal in it already, and without the program's folder.
TEST(JournalFailure, ReadOnlyFolderWarnsOnceAtTheFirstGame) {
  QTemporaryDir dir;
  TmpfsMount mount(dir.path(), "size=4m");
  if (!mount.mounted() && ::geteuid() == 0) GTEST_SKIP() << "tmpfs could not be mounted";
  journal_test::PlayGames(dir.filePath(QStringLiteral("with/Portrix/portrix.sqlite")), 1, 3);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("without")));
  if (mount.mounted()) {
    ASSERT_TRUE(mount.MakeReadOnly());
  } else {
    for (const char* folder : {"with/Portrix", "without"})
      QFile::setPermissions(dir.filePath(folder), QFile::ReadOwner | QFile::ExeOwner);
  }
  for (const char* folder : {"with", "without"}) {
    SCOPED_TRACE(folder);
    Journal journal(dir.filePath(QStringLiteral("%1/Portrix/portrix.sqlite").arg(folder)));
    Warnings warnings(journal);
    EXPECT_EQ(journal.Open().availability, Availability::Unavailable);
    EXPECT_TRUE(warnings.texts().isEmpty());
    EXPECT_FALSE(journal.UnfinishedGame(QStringLiteral("/fotky")));
    EXPECT_EQ(journal.BeginGame(SmallGame()), 0);
    EXPECT_EQ(journal.Record(Command(QStringLiteral("uncover"), 1)), 0);
    EXPECT_EQ(journal.BeginGame(SmallGame()), 0);
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral("Priebeh hry sa nedá ukladať: File access denied.")});
  }
  if (!mount.mounted())
    for (const char* folder : {"with/Portrix", "without"})
      QFile::setPermissions(dir.filePath(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Fills the rest of a small disk with a file of its own; removing it makes room again.
bool FillDisk(const QString& path) {
  QFile filler(path);
  if (!filler.open(QIODevice::WriteOnly)) return false;
  const QByteArray block(4096, 'x');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  return true;
}

// A disk that fills up during play: one warning, the commands wait in memory in order, and once there is
// room again the journal catches up by itself (every few seconds) or at the next command; a second
// filling warns again.
TEST(JournalFailure, FullDiskWaitsAndCatchesUp) {
  if (::geteuid() != 0) GTEST_SKIP() << "a full disk needs a small tmpfs, which only root may mount";
  QTemporaryDir dir;
  TmpfsMount mount(dir.path(), "size=1m");
  if (!mount.mounted()) GTEST_SKIP() << "tmpfs could not be mounted";
  Journal journal(dir.filePath(QStringLiteral("Portrix/portrix.sqlite")));
  Warnings warnings(journal);
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  const qint64 id = journal.BeginGame(SmallGame());
  ASSERT_TRUE(journal.WaitUntilWritten(10000));
  journal::CommandRecord big = Command(QStringLiteral("guess"));
  big.arguments.insert(QStringLiteral("entry"), QString(3000, u'ž'));
  const QString filler = dir.filePath(QStringLiteral("filler"));

  qint64 recorded = 0;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(FillDisk(filler));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(journal.Record(big), ++recorded) << "play goes on, every command queued";
    EXPECT_FALSE(journal.WaitUntilWritten(500)) << "the disk took the commands";
    EXPECT_FALSE(journal.Writing());
    EXPECT_LT(journal.LastWritten().seq, recorded);
    EXPECT_EQ(warnings.texts().size(), round) << "one warning for each time the disk filled";
    ASSERT_TRUE(QFile::remove(filler));
    // The first time nothing prompts it: the writer tries again by itself.
    if (round == 2) {
      ASSERT_EQ(journal.Record(big), ++recorded);
    }
    EXPECT_TRUE(journal.WaitUntilWritten(15000));
    EXPECT_TRUE(journal.Writing());
    EXPECT_EQ(journal.LastWritten(), (journal::Mark{id, recorded}));
  }
  const std::optional<QList<journal::CommandRecord>> commands = journal.Commands(id);
  ASSERT_TRUE(commands);
  ASSERT_EQ(commands->size(), recorded);
  for (qsizetype i = 0; i < commands->size(); ++i) EXPECT_EQ(commands->at(i).seq, i + 1);
  EXPECT_EQ(warnings.texts(), QStringList(2, QStringLiteral("Priebeh hry sa nedá ukladať: Disk full.")));
}

// A game whose file was gone when it began is kept all the same: a text never stored as SQL NULL.
TEST(JournalFailure, GameWithoutFileOrHashIsKept) {
  QTemporaryDir dir;
  Journal journal(dir.filePath(QStringLiteral("portrix.sqlite")));
  Warnings warnings(journal);
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  journal::GameStart start = SmallGame();
  start.fileSha256 = QByteArray();
  start.gameFile = QString();
  start.players = {};
  const qint64 id = journal.BeginGame(start);
  journal.Record(Command(QStringLiteral("uncover"), 4));
  ASSERT_TRUE(journal.WaitUntilWritten(10000));
  EXPECT_TRUE(journal.Writing());
  EXPECT_EQ(journal.LastWritten(), (journal::Mark{id, 1}));
  EXPECT_TRUE(journal.Game(id));
  EXPECT_TRUE(warnings.texts().isEmpty());
}

// Writes made together are kept together or not at all; a write refused for its own data is dropped
// alone and the journal goes on.
TEST(JournalFailure, WritesMadeTogetherFailTogether) {
  QTemporaryDir dir;
  Journal journal(dir.filePath(QStringLiteral("portrix.sqlite")));
  Warnings warnings(journal);
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  qint64 doomed = 0;
  journal.Together([&] {
    doomed = journal.BeginGame(SmallGame());
    journal.Record(Command(QStringLiteral("uncover"), 1));
    // Standings of a game the file does not hold break a foreign key.
    journal.StoreStandings(doomed + 100, {{QStringLiteral("Eva"), 3, 1}});
  });
  const qint64 next = journal.BeginGame(SmallGame());
  journal.Record(Command(QStringLiteral("uncover"), 2));
  ASSERT_TRUE(journal.WaitUntilWritten(10000));
  EXPECT_FALSE(journal.Game(doomed)) << "half of what was written together";
  EXPECT_EQ(journal.Commands(next)->size(), 1);
  EXPECT_TRUE(journal.Writing());
  EXPECT_EQ(warnings.texts().size(), 1);
}

// A lock still held by a program that is closing is waited for; one held longer is another instance.
TEST(JournalFailure, LockOfAClosingProgramIsWaitedFor) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("portrix.sqlite"));
  QLockFile closing(path + QStringLiteral(".lock"));
  ASSERT_TRUE(closing.tryLock(0));
  std::thread releases([&closing] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    closing.unlock();
  });
  {
    Journal journal(path);
    EXPECT_EQ(journal.Open().availability, Availability::Kept);
  }
  releases.join();
}

}  // namespace
