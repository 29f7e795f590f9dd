// The journal keeps games, their commands, draws and seats, reads them back across restarts, and writes
// on its own thread durably and without being asked.
#include <QDir>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "journal/command_codec.h"
#include "journal/journal.h"
#include "journal/schema.h"
#include "tests/journal/journal_fixture.h"

namespace {

using journal::Availability;
using journal::Journal;
using journal::Mode;
using journal::Outcome;
using journal_test::Command;
using journal_test::QueryValue;
using journal_test::SmallGame;
using journal_test::Warnings;

QString DatabaseIn(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("Portrix/portrix.sqlite")); }

TEST(JournalStorage, LivesUnderXdgDataHome) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  EXPECT_EQ(journal::DatabasePath(), data.filePath(QStringLiteral("Portrix/portrix.sqlite")));
  Journal journal;
  EXPECT_EQ(journal.Open().availability, Availability::Kept);
  EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Portrix/portrix.sqlite"))));
}

// A game read back after a restart is the game that was written: its start, commands, draws and seats.
TEST(JournalStorage, GameComesBackAfterARestart) {
  QTemporaryDir dir;
  const QString token = QStringLiteral("token-that-never-reaches-the-disk");
  qint64 id = 0;
  {
    Journal journal(DatabaseIn(dir));
    ASSERT_EQ(journal.Open().availability, Availability::Kept);
    id = journal.BeginGame(SmallGame());
    ASSERT_NE(id, 0);
    EXPECT_EQ(journal.Record(Command(QStringLiteral("start"), -1, QStringLiteral("Anna (png)"))), 1);
    EXPECT_EQ(journal.Record(Command(QStringLiteral("uncover"), 37)), 2);
    journal.PutSeat(QStringLiteral("Žofia"), token);
    journal.PutSeat(QStringLiteral("Peter"), QStringLiteral("other-token"));
    journal.PutSeat(QStringLiteral("Žofka"), token);  // renamed on the same phone
    journal.RemoveSeat(QStringLiteral("other-token"));
    EXPECT_EQ(journal.Record(Command(QStringLiteral("guess"))), 3);
  }
  const QByteArray bytes = journal_test::ReadAll(DatabaseIn(dir)) + journal_test::ReadAll(DatabaseIn(dir) + "-wal");
  EXPECT_FALSE(bytes.contains(token.toUtf8()));

  Journal journal(DatabaseIn(dir));
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  const std::optional<journal::GameRecord> game = journal.UnfinishedGame(QStringLiteral("/fotky"));
  ASSERT_TRUE(game);
  EXPECT_EQ(game->id, id);
  EXPECT_EQ(game->start.entries, SmallGame().entries);
  EXPECT_EQ(game->start.players, SmallGame().players);
  EXPECT_EQ(game->start.fileSha256, SmallGame().fileSha256);
  EXPECT_EQ(game->start.mode, Mode::Scoring);
  EXPECT_EQ(game->outcome, Outcome::Open);
  EXPECT_GE(game->lastMoveMs, game->startedMs);
  EXPECT_EQ(game->seats, (QList<journal::Seat>{{QStringLiteral("Žofka"), journal::SeatHash(token)}}));

  const std::optional<QList<journal::CommandRecord>> commands = journal.Commands(id);
  ASSERT_TRUE(commands);
  ASSERT_EQ(commands->size(), 3);
  EXPECT_EQ((*commands)[0].kind, QStringLiteral("start"));
  EXPECT_EQ((*commands)[0].drawn, QStringLiteral("Anna (png)"));
  EXPECT_EQ((*commands)[1].arguments.value(QStringLiteral("tile")).toInt(), 37);
  EXPECT_FALSE((*commands)[1].drawn);
  EXPECT_EQ((*commands)[2].seq, 3);
  EXPECT_EQ(game->lastMoveMs, (*commands)[2].timeMs);

  // Commands of a continued game follow its last one; a new game takes the next id.
  journal.ContinueGame(id, 3);
  EXPECT_EQ(journal.Record(Command(QStringLiteral("pass"))), 4);
  EXPECT_EQ(journal.BeginGame(SmallGame()), id + 1);
}

// The newest game of a photo folder that is still open is offered: a game played and ended after it (a
// game opened from the command line) does not hide it.
TEST(JournalStorage, OffersTheNewestOpenGameOfTheFolder) {
  QTemporaryDir dir;
  Journal journal(DatabaseIn(dir));
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  const qint64 older = journal.BeginGame(SmallGame());
  journal.Record(Command(QStringLiteral("uncover"), 1));
  EXPECT_EQ(journal.UnfinishedGame(QStringLiteral("/fotky"))->id, older);
  EXPECT_FALSE(journal.UnfinishedGame(QStringLiteral("/ine")));

  const qint64 newer = journal.BeginGame(SmallGame(Mode::Presenter));
  EXPECT_EQ(journal.UnfinishedGame(QStringLiteral("/fotky"))->id, newer);
  for (const Outcome outcome : {Outcome::Ended, Outcome::Left}) {
    journal.Finish(newer, outcome);
    EXPECT_EQ(journal.UnfinishedGame(QStringLiteral("/fotky"))->id, older) << int(outcome);
    EXPECT_EQ(journal.Game(newer)->outcome, outcome);
  }
  journal.Finish(older, Outcome::Left);
  EXPECT_FALSE(journal.UnfinishedGame(QStringLiteral("/fotky")));
  // Finishing the current game stops its commands from being written to it.
  EXPECT_EQ(journal.Record(Command(QStringLiteral("uncover"), 2)), 0);
}

TEST(JournalStorage, ListsGamesNewestFirstInPages) {
  QTemporaryDir dir;
  Journal journal(DatabaseIn(dir));
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  for (int i = 1; i <= 25; ++i) {
    const qint64 id = journal.BeginGame(SmallGame(i % 5 == 0 ? Mode::Presenter : Mode::Scoring));
    if (i == 24) {
      journal.Finish(id, Outcome::Ended);
      journal.StoreStandings(id, {{QStringLiteral("Žofia"), 12, 1}, {QStringLiteral("Peter"), 12, 1}, {QStringLiteral("Eva"), -3, 3}});
    }
    if (i == 23) journal.Finish(id, Outcome::Left);
  }
  const QList<journal::GameSummary> first = journal.Games(0, 10);
  ASSERT_EQ(first.size(), 10);
  EXPECT_EQ(first.front().id, 25);
  EXPECT_EQ(first.back().id, 16);
  EXPECT_EQ(first[1].outcome, Outcome::Ended);
  EXPECT_EQ(first[1].winners, (QStringList{QStringLiteral("Žofia"), QStringLiteral("Peter")}));
  EXPECT_EQ(first[2].outcome, Outcome::Left);
  EXPECT_TRUE(first[2].winners.isEmpty());
  EXPECT_EQ(first[1].players, 2);
  EXPECT_EQ(journal.Standings(24).size(), 3);

  const QList<journal::GameSummary> last = journal.Games(6, 10);
  ASSERT_EQ(last.size(), 5);
  EXPECT_EQ(last.back().id, 1);

  const QList<journal::GameSummary> scoring = journal.Games(0, 100, Mode::Scoring);
  EXPECT_EQ(scoring.size(), 20);
  for (const journal::GameSummary& game : scoring) EXPECT_NE(game.id % 5, 0);
}

// Deleting removes every row of the chosen games and nothing of the others; the game being played is
// never removed, so its later commands still have a game to belong to. Scores beyond 32 bits survive.
TEST(JournalStorage, DeletesChosenGamesWithTheirRowsButNeverTheCurrentOne) {
  QTemporaryDir dir;
  Journal journal(DatabaseIn(dir));
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  const qint64 big = 5'000'000'000;
  QList<qint64> ids;
  for (int g = 0; g < 3; ++g) {
    ids.append(journal.BeginGame(SmallGame()));
    journal.PutSeat(QStringLiteral("Ľubo"), QStringLiteral("token-%1").arg(g));
    journal.Record(Command(QStringLiteral("uncover"), 1, QStringLiteral("Anna (png)")));
    journal.Record(Command(QStringLiteral("pass")));
    if (g < 2) {
      journal.StoreStandings(ids.last(), {{QStringLiteral("Ľubo"), big + g, 1}, {QStringLiteral("Eva"), -big, 2}});
      journal.Finish(ids.last(), Outcome::Ended);
    }
  }
  const qint64 first = ids[0], kept = ids[1], current = ids[2];
  ASSERT_EQ(journal.CurrentGame(), current);

  EXPECT_EQ(journal.DeleteGames({first, current, first}), 1);
  EXPECT_EQ(journal.Record(Command(QStringLiteral("uncover"), 2)), 3) << "the current game goes on";
  ASSERT_TRUE(journal.WaitUntilWritten(30000));
  EXPECT_TRUE(journal.Writing());

  const QString path = DatabaseIn(dir);
  const auto rows = [&](const char* table, qint64 game) {
    const QString column = QLatin1String(table) == u"games" ? QStringLiteral("id") : QStringLiteral("game");
    return QueryValue(path, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3").arg(QLatin1String(table), column).arg(game))
        .toInt();
  };
  for (const char* table : {"games", "commands", "seats", "standings"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(rows(table, first), 0);
    EXPECT_GT(rows(table, kept), 0);
  }
  EXPECT_EQ(rows("commands", current), 3);
  EXPECT_FALSE(journal.Game(first));
  EXPECT_EQ(journal.Standings(kept),
            (QList<journal::Standing>{{QStringLiteral("Ľubo"), big + 1, 1}, {QStringLiteral("Eva"), -big, 2}}));
  EXPECT_EQ(journal.Commands(kept)->size(), 2);
  EXPECT_EQ(journal.DeleteGames({first}), 1) << "a game already gone is no fault";
  EXPECT_TRUE(journal.WaitUntilWritten(30000));
  EXPECT_TRUE(journal.Writing());
}

// A power cut keeps what was committed only with WAL and a sync at every commit, on the writer's connection.
TEST(JournalStorage, WriterConnectionIsDurable) {
  QTemporaryDir dir;
  Journal journal(DatabaseIn(dir));
  const journal::Opening opening = journal.Open();
  ASSERT_EQ(opening.availability, Availability::Kept) << opening.cause.toStdString();
  EXPECT_EQ(journal.WriterPragma(QStringLiteral("journal_mode")), QStringLiteral("wal"));
  EXPECT_EQ(journal.WriterPragma(QStringLiteral("synchronous")), QStringLiteral("2"));  // FULL
  EXPECT_EQ(QueryValue(DatabaseIn(dir), QStringLiteral("PRAGMA user_version")).toInt(), journal::kSchemaVersion);
}

// A command is committed by the writer by itself, seen by another connection, and confirmed.
TEST(JournalStorage, CommandReachesTheDiskWithoutBeingAsked) {
  QTemporaryDir dir;
  Journal journal(DatabaseIn(dir));
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  const qint64 id = journal.BeginGame(SmallGame());
  const qint64 seq = journal.Record(Command(QStringLiteral("uncover"), 5));
  QElapsedTimer clock;
  clock.start();
  while (QueryValue(DatabaseIn(dir), QStringLiteral("SELECT count(*) FROM commands")).toInt() != 1 &&
         clock.elapsed() < 10000)
    QThread::msleep(5);
  EXPECT_EQ(QueryValue(DatabaseIn(dir), QStringLiteral("SELECT count(*) FROM commands")).toInt(), 1);
  while (journal.LastWritten() != journal::Mark{id, seq} && clock.elapsed() < 10000) QThread::msleep(1);
  EXPECT_EQ(journal.LastWritten(), (journal::Mark{id, seq}));
}

// A clean exit right after a burst of commands loses none of them.
TEST(JournalStorage, ClosingWritesEverythingQueued) {
  QTemporaryDir dir;
  {
    Journal journal(DatabaseIn(dir));
    ASSERT_EQ(journal.Open().availability, Availability::Kept);
    journal.BeginGame(SmallGame());
    for (int i = 0; i < 300; ++i) journal.Record(Command(QStringLiteral("uncover"), i % 100));
  }
  EXPECT_EQ(QueryValue(DatabaseIn(dir), QStringLiteral("SELECT count(*) FROM commands")).toInt(), 300);
  EXPECT_EQ(QueryValue(DatabaseIn(dir), QStringLiteral("SELECT max(seq) FROM commands")).toInt(), 300);
}

// Of two programs at once only the first writes; the second says so once and offers nothing.
TEST(JournalStorage, SecondInstanceWritesNothing) {
  QTemporaryDir dir;
  Journal first(DatabaseIn(dir));
  ASSERT_EQ(first.Open().availability, Availability::Kept);
  first.BeginGame(SmallGame());
  first.Record(Command(QStringLiteral("uncover"), 3));
  ASSERT_TRUE(first.WaitUntilWritten(10000));
  const QByteArray before = journal_test::ReadAll(DatabaseIn(dir) + "-wal");
  {
    Journal second(DatabaseIn(dir));
    Warnings warnings(second);
    EXPECT_EQ(second.Open().availability, Availability::OtherInstance);
    EXPECT_FALSE(second.UnfinishedGame(QStringLiteral("/fotky")));
    EXPECT_EQ(second.BeginGame(SmallGame()), 0);
    EXPECT_EQ(second.Record(Command(QStringLiteral("uncover"), 4)), 0);
    EXPECT_EQ(second.BeginGame(SmallGame()), 0);
    EXPECT_EQ(warnings.texts(), QStringList{QStringLiteral(
                                    "Priebeh hry sa nedá ukladať: program je už raz spustený a hry ukladá ten prvý.")});
  }
  EXPECT_EQ(journal_test::ReadAll(DatabaseIn(dir) + "-wal"), before);
  EXPECT_TRUE(first.Writing());
  EXPECT_EQ(first.Record(Command(QStringLiteral("uncover"), 5)), 2);
}

// A lock left by a program that has ended does not stop the next one.
TEST(JournalStorage, NextProgramWritesAfterTheFirstEnds) {
  QTemporaryDir dir;
  { Journal first(DatabaseIn(dir)); ASSERT_EQ(first.Open().availability, Availability::Kept); }
  Journal next(DatabaseIn(dir));
  EXPECT_EQ(next.Open().availability, Availability::Kept);
}

// A journal written by the program before each command kept its effect and each game its clock opens,
// migrates in place and keeps its games; new commands keep their effect, new games their clock.
TEST(JournalStorage, Version1JournalIsMigrated) {
  QTemporaryDir dir;
  const QString path = DatabaseIn(dir);
  journal_test::PlayGames(path, 1, 5);
  {
    const QString name = QStringLiteral("downgrade");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      for (const char* statement : {"ALTER TABLE commands DROP COLUMN effect", "ALTER TABLE games DROP COLUMN turn_seconds",
                                    "PRAGMA user_version = 1"})
        ASSERT_TRUE(QSqlQuery(db).exec(QString::fromLatin1(statement))) << statement;
    }
    QSqlDatabase::removeDatabase(name);
  }
  Journal journal(path);
  ASSERT_EQ(journal.Open().availability, Availability::Kept);
  EXPECT_EQ(QueryValue(path, QStringLiteral("PRAGMA user_version")).toInt(), journal::kSchemaVersion);
  const std::optional<QList<journal::CommandRecord>> old = journal.Commands(1);
  ASSERT_TRUE(old);
  ASSERT_EQ(old->size(), 5);
  EXPECT_TRUE(old->last().effect.isEmpty());
  EXPECT_EQ(journal.Game(1)->start.turnSeconds, 0) << "a game of before had no clock";
  journal::CommandRecord next = Command(QStringLiteral("uncover"), 7);
  next.effect = QJsonObject{{QStringLiteral("scores"), QJsonArray{-3, 0}}, {QStringLiteral("turn"), 1}};
  journal.ContinueGame(1, 5);
  EXPECT_EQ(journal.Record(next), 6);
  EXPECT_EQ(journal.Commands(1)->last().effect, next.effect);
  journal::GameStart clocked = SmallGame();
  clocked.turnSeconds = 45;
  EXPECT_EQ(journal.Game(journal.BeginGame(clocked))->start.turnSeconds, 45);
}

}  // namespace
