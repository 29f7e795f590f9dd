/*
 * Builds the game starts and commands that the journal tests feed a Journal, plays whole games and
 * waits until they are written, reads and overwrites a database file byte for byte, runs one
 * read-only query on it, and collects the journal's Warning signals; texts() processes pending
 * events before answering, so warnings still in the event queue are counted.
 */
#include "tests/journal/journal_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace journal_test {

journal::GameStart SmallGame(journal::Mode mode, const QString& file) {
  journal::GameStart start;
  start.photoFolder = QStringLiteral("/fotky");
  start.gameFile = file;
  start.entries = QStringList{QStringLiteral("Ľudovít Štúr (jpg)"), QStringLiteral("Anna (png)"), QStringLiteral("Ján (jpg)")};
  start.fileSha256 = QByteArray(64, 'a');
  start.mode = mode;
  start.players = QStringList{QStringLiteral("Žofia"), QStringLiteral("Peter")};
  return start;
}

journal::CommandRecord Command(const QString& kind, int tile, const QString& drawn) {
  journal::CommandRecord command;
  command.kind = kind;
  // A negative tile leaves out the tile argument, and an empty drawn leaves drawn unset.
  if (tile >= 0) command.arguments.insert(QStringLiteral("tile"), tile);
  if (!drawn.isEmpty()) command.drawn = drawn;
  return command;
}

void PlayGames(const QString& path, int games, int commands) {
  journal::Journal journal(path);
  ASSERT_EQ(journal.Open().availability, journal::Availability::Kept);
  for (int g = 0; g < games; ++g) {
    ASSERT_NE(journal.BeginGame(SmallGame()), 0);
    // Only each game's first command carries a drawn entry; tiles wrap at 100.
    for (int c = 0; c < commands; ++c) journal.Record(Command(QStringLiteral("uncover"), c % 100, c == 0 ? "Anna (png)" : ""));
  }
  // One wait after all the games, because Record only queues and the file is complete only once
  // everything is written.
  ASSERT_TRUE(journal.WaitUntilWritten(30000));
}

QVariant QueryValue(const QString& path, const QString& sql) {
  const QString name = QUuid::createUuid().toString();
  QVariant value;
  {
    // A fresh UUID names the connection so it never clashes, and the inner scope drops the
    // QSqlDatabase before removeDatabase, as Qt requires.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery query(db);
      if (query.exec(sql) && query.next()) value = query.value(0);
    }
  }
  QSqlDatabase::removeDatabase(name);
  return value;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A missing or unreadable file reads as empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

Warnings::Warnings(journal::Journal& journal) {
  QObject::connect(&journal, &journal::Journal::Warning, [this](const QString& text) { texts_ << text; });
}

QStringList Warnings::texts() {
  QCoreApplication::processEvents();
  return texts_;
}

}  // namespace journal_test
