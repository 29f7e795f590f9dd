#pragma once
// A failed statement of the journal, with the cause as the user is told it.
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace journal {

// The cause of a failure in the program's words where it has them ("Disk full", "File access denied"),
// else SQLite's own description.
QString CauseOf(const QSqlError& error);

// Whether SQLite found the file damaged or not a database at all.
bool IsDamage(const QSqlError& error);

class StoreError : public std::runtime_error {
public:
  explicit StoreError(const QSqlError& error);
  explicit StoreError(const QString& cause);
  const QString& cause() const { return cause_; }
  bool damage() const { return damage_; }
  // SQLite's primary result code, -1 when none.
  int code() const { return code_; }
  // Whether the same write may succeed later (a full disk, a busy or unwritable file), as opposed to a
  // write refused for its own data, which never will.
  bool mayPass() const;

private:
  QString cause_;
  bool damage_ = false;
  int code_ = -1;
};

}  // namespace journal
