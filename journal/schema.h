#pragma once
// The journal's tables and their migrations. The version lives in the file (PRAGMA user_version):
// 0 is an empty file, every later version has a migration from the one before it.
class QSqlDatabase;

namespace journal {

inline constexpr int kSchemaVersion = 3;

// The version the file says it has; -1 when it cannot be read.
int SchemaVersion(QSqlDatabase& db);

// Brings an older file up to kSchemaVersion, each step in a transaction of its own.
// Throws StoreError on failure; a file newer than this program is never passed here.
void Migrate(QSqlDatabase& db);

}  // namespace journal
