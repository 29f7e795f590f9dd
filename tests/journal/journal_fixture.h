#pragma once
// What the journal's tests share: a database in a folder of the test, games played into it, and a look
// at the file through a connection of the test's own.
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include "journal/journal.h"

#include <ostream>

// gtest prints texts as they read.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace journal_test {

// A GameStart of a small game in the folder "/fotky".
journal::GameStart SmallGame(journal::Mode mode = journal::Mode::Scoring, const QString& file = "/fotky/Hra.pxg");

// A command as the game would give it; drawn names the entry of a new round.
journal::CommandRecord Command(const QString& kind, int tile = -1, const QString& drawn = {});

// Writes `games` games of `commands` commands each through a journal at path, and closes it.
void PlayGames(const QString& path, int games, int commands);

// The value of one SQL query on the database at path, through a connection of the calling thread;
// an invalid QVariant when it fails.
QVariant QueryValue(const QString& path, const QString& sql);

// The whole file, and a file written whole.
QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// Counts Warning signals, after the events queued for the journal have run.
class Warnings {
public:
  explicit Warnings(journal::Journal& journal);
  QStringList texts();

private:
  QStringList texts_;
};

}  // namespace journal_test
