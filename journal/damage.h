#pragma once
// A database that cannot be trusted is kept for inspection, never deleted: it goes aside with its -wal
// and -shm files, and a new one starts.
#include <QDate>
#include <QString>

namespace journal {

// Whether the file is absent, empty or begins with SQLite's header; anything else is not our database.
bool LooksLikeSqlite(const QString& path);

// Renames path, path-wal and path-shm to "<path>.poskodena-<yyyy-MM-dd>" (+ "-wal", "-shm"), with "-2",
// "-3" ... after the date when that name is taken. Returns the new file name without folder; throws
// StoreError when the database cannot be moved.
QString MoveAside(const QString& path, QDate date);

}  // namespace journal
