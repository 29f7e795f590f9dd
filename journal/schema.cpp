#include "journal/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <array>

#include "journal/store_error.h"

namespace journal {
namespace {

// Version 1: games, their commands and draws, the phones' seats and the stored standings.
const char* const kVersion1[] = {
    // Times are milliseconds since the epoch (UTC); lists are JSON arrays of text.
    R"(CREATE TABLE games (
         id INTEGER PRIMARY KEY,
         started_ms INTEGER NOT NULL,
         photo_folder TEXT NOT NULL,
         game_file TEXT NOT NULL,
         entries TEXT NOT NULL,
         file_sha256 TEXT NOT NULL,
         mode TEXT NOT NULL CHECK (mode IN ('scoring', 'presenter')),
         players TEXT NOT NULL,
         outcome TEXT NOT NULL DEFAULT 'open' CHECK (outcome IN ('open', 'ended', 'left')),
         last_move_ms INTEGER NOT NULL))",
    "CREATE INDEX games_by_folder ON games (photo_folder, id)",
    R"(CREATE TABLE commands (
         game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,
         seq INTEGER NOT NULL,
         time_ms INTEGER NOT NULL,
         kind TEXT NOT NULL,
         arguments TEXT NOT NULL,
         drawn TEXT,
         PRIMARY KEY (game, seq)) WITHOUT ROWID)",
    R"(CREATE TABLE seats (
         game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,
         token_sha256 TEXT NOT NULL,
         name TEXT NOT NULL,
         PRIMARY KEY (game, token_sha256)) WITHOUT ROWID)",
    // Derived from the commands when a game ends, never edited by hand.
    R"(CREATE TABLE standings (
         game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,
         position INTEGER NOT NULL,
         name TEXT NOT NULL,
         score INTEGER NOT NULL,
         place INTEGER NOT NULL,
         PRIMARY KEY (game, position)) WITHOUT ROWID)",
};

// Version 2: what each command did, so that a replay that goes otherwise is refused.
const char* const kVersion2[] = {
    "ALTER TABLE commands ADD COLUMN effect TEXT",
};

// Version 3: the clock of each turn that a scoring game was begun with.
const char* const kVersion3[] = {
    "ALTER TABLE games ADD COLUMN turn_seconds INTEGER NOT NULL DEFAULT 0",
};

struct Step {
  const char* const* statements;
  size_t count;
};

const std::array<Step, kSchemaVersion> kSteps = {{
    {kVersion1, std::size(kVersion1)},
    {kVersion2, std::size(kVersion2)},
    {kVersion3, std::size(kVersion3)},
}};

}  // namespace

int SchemaVersion(QSqlDatabase& db) {
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) return -1;
  return query.value(0).toInt();
}

void Migrate(QSqlDatabase& db) {
  const int found = SchemaVersion(db);
  if (found < 0) throw StoreError(db.lastError());
  for (int version = found; version < kSchemaVersion; ++version) {
    if (!db.transaction()) throw StoreError(db.lastError());
    QSqlQuery query(db);
    const Step& step = kSteps[size_t(version)];
    for (size_t i = 0; i < step.count; ++i) {
      if (!query.exec(QString::fromUtf8(step.statements[i]))) {
        const QSqlError error = query.lastError();
        db.rollback();
        throw StoreError(error);
      }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1))) {
      const QSqlError error = query.lastError();
      db.rollback();
      throw StoreError(error);
    }
    if (!db.commit()) throw StoreError(db.lastError());
  }
}

}  // namespace journal
