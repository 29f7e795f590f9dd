/*
 * Turns a failed QSqlError into what the journal reports. CodeOf finds SQLite's primary result
 * code, either from the driver's native code or, when that is missing, from SQLite's fixed
 * description text. CauseOf, IsDamage and StoreError::mayPass each sort the failure by that same
 * code. StoreError keeps the cause, the damage flag and the code together.
 */
#include "journal/store_error.h"

#include <cerrno>
#include <utility>

#include "data/errors.h"

namespace journal {
namespace {

// SQLite's primary result codes, as Qt's driver reports them in nativeErrorCode().
enum SqliteCode {
  kError = 1,
  kPerm = 3,
  kReadOnly = 8,
  kCorrupt = 11,
  kFull = 13,
  kCantOpen = 14,
  kTooBig = 18,
  kConstraint = 19,
  kMismatch = 20,
  kAuth = 23,
  kRange = 25,
  kNotADatabase = 26,
};

int CodeOf(const QSqlError& error) {
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok);
  // Masking keeps only the primary code from an extended one: 264 & 0xff gives 8, kReadOnly.
  if (ok) return code & 0xff;
  // Qt's driver drops the code of a failed COMMIT; SQLite's descriptions of its codes are fixed.
  static const std::pair<const char*, int> kDescriptions[] = {
      {"database or disk is full", kFull},
      {"attempt to write a readonly database", kReadOnly},
      {"unable to open database file", kCantOpen},
      {"database disk image is malformed", kCorrupt},
      {"file is not a database", kNotADatabase},
  };
  for (const auto& [description, known] : kDescriptions)
    if (error.databaseText().contains(QLatin1String(description))) return known;
  // Neither a number nor a known description: StoreError keeps -1, and mayPass() falls to its
  // default and answers true.
  return -1;
}

QString ProgramText(int err) { return QString::fromStdString(IoError::FromErrno(err).what()); }

}  // namespace

QString CauseOf(const QSqlError& error) {
  switch (CodeOf(error)) {
    case kFull:
      return ProgramText(ENOSPC);
    case kPerm:
    case kReadOnly:
    case kCantOpen:
    case kAuth:
      return ProgramText(EACCES);
    default:
      break;
  }
  // Falls back from the database's text to the driver's text to the combined text, taking the
  // first that is not blank. Trailing periods are cut, so "disk I/O error." becomes "disk I/O
  // error".
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  while (text.endsWith(u'.')) text.chop(1);
  return text;
}

bool IsDamage(const QSqlError& error) {
  const int code = CodeOf(error);
  return code == kCorrupt || code == kNotADatabase;
}

// what() holds the same text as cause().
StoreError::StoreError(const QSqlError& error)
    : std::runtime_error(CauseOf(error).toStdString()),
      cause_(CauseOf(error)),
      damage_(IsDamage(error)),
      code_(CodeOf(error)) {}

// The listed codes mean the statement itself was refused, so running it again cannot help. Every
// other code, -1 included, counts as one that may pass.
bool StoreError::mayPass() const {
  switch (code_) {
    case kError:
    case kTooBig:
    case kConstraint:
    case kMismatch:
    case kRange:
      return false;
    default:
      return true;
  }
}

// Built from a cause alone, damage_ stays false and code_ stays -1, so mayPass() is true.
StoreError::StoreError(const QString& cause) : std::runtime_error(cause.toStdString()), cause_(cause) {}

}  // namespace journal
