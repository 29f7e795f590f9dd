#include "journal/opening.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <filesystem>
#include <system_error>

#include "data/errors.h"
#include "journal/damage.h"
#include "journal/schema.h"
#include "journal/store.h"
#include "journal/store_error.h"

namespace journal {
namespace {

class Damaged {};

constexpr int kSqliteError = 1;

// A pragma's value; Damaged when SQLite finds the file damaged or refuses its header.
QString Checked(Store& store, const QString& pragma) {
  try {
    return store.Pragma(pragma);
  } catch (const StoreError& error) {
    // A header SQLite does not accept ("unsupported file format") is damage as well.
    if (error.damage() || error.code() == kSqliteError) throw Damaged();
    throw;
  }
}

void Close(const QString& connection);

// Checks an existing file through a read-only connection, so that a damaged file and its -wal reach
// their place aside as they were: a writing connection would checkpoint the -wal into the file at close.
// Returns the schema version; throws Damaged or StoreError.
int CheckExisting(const QString& connection, const QString& path) {
  if (!LooksLikeSqlite(path)) throw Damaged();
  if (QFileInfo(path).size() == 0) return 0;
  const QString name = connection + QStringLiteral("-check");
  int version = 0;
  try {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) throw StoreError(db.lastError());
    Store store(db);
    version = Checked(store, QStringLiteral("user_version")).toInt();
    if (Checked(store, QStringLiteral("quick_check")) != u"ok") throw Damaged();
  } catch (...) {
    Close(name);
    throw;
  }
  Close(name);
  return version;
}

// Opens and checks the file; throws Damaged when it is not a sound SQLite database, StoreError when it
// cannot be opened or made ready for some other reason.
Availability OpenChecked(const QString& connection, const QString& path) {
  if (CheckExisting(connection, path) > kSchemaVersion) return Availability::NewerSchema;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
  db.setDatabaseName(path);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  if (!db.open()) throw StoreError(db.lastError());
  Store store(db);
  // A committed command must survive a power cut: WAL, and a sync at every commit.
  if (Checked(store, QStringLiteral("journal_mode = WAL")).compare(u"wal", Qt::CaseInsensitive) != 0)
    throw StoreError(QStringLiteral("journal_mode"));
  for (const QString& setting : {QStringLiteral("PRAGMA synchronous = FULL"), QStringLiteral("PRAGMA foreign_keys = ON")}) {
    QSqlQuery query(db);
    if (!query.exec(setting)) throw StoreError(query.lastError());
  }
  try {
    Migrate(db);
  } catch (const StoreError& error) {
    if (error.damage()) throw Damaged();
    throw;
  }
  return Availability::Kept;
}

void Close(const QString& connection) {
  {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (db.isValid()) db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

}  // namespace

QString DamagedNotice(const QString& movedName) {
  return QStringLiteral("Záznam hier bol poškodený; odložil som ho ako %1 a začínam nový.").arg(movedName);
}

Opening OpenDatabase(const QString& connection, const QString& path) {
  Opening opening;
  std::error_code error;
  std::filesystem::create_directories(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), error);
  if (error) {
    opening.cause = QString::fromStdString(IoError::FromErrno(error.value()).what());
    return opening;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      opening.availability = OpenChecked(connection, path);
      if (opening.availability != Availability::Kept) Close(connection);
      return opening;
    } catch (const Damaged&) {
      Close(connection);
      if (attempt > 0) break;
      try {
        opening.notice = DamagedNotice(MoveAside(path, QDate::currentDate()));
      } catch (const StoreError& moving) {
        opening.availability = Availability::Unavailable;
        opening.cause = moving.cause();
        return opening;
      }
    } catch (const StoreError& failure) {
      Close(connection);
      opening.availability = Availability::Unavailable;
      opening.cause = failure.cause();
      return opening;
    }
  }
  opening.availability = Availability::Unavailable;
  opening.cause = QStringLiteral("database disk image is malformed");
  return opening;
}

}  // namespace journal
