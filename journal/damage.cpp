/*
 * Decides whether a database file may be opened as SQLite and, when it may not, renames it and its
 * -wal and -shm files to a free dated name.
 */
#include "journal/damage.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include "data/errors.h"
#include "journal/store_error.h"

namespace journal {

bool LooksLikeSqlite(const QString& path) {
  QFile file(path);
  // An absent or empty file counts as SQLite, since a new database can start there.
  if (!file.exists() || file.size() == 0) return true;
  if (!file.open(QIODevice::ReadOnly)) return true;  // opening it will tell why
  static const QByteArray kHeader("SQLite format 3\0", 16);
  return file.read(kHeader.size()) == kHeader;
}

QString MoveAside(const QString& path, QDate date) {
  const QString base = path + QStringLiteral(".poskodena-") + date.toString(QStringLiteral("yyyy-MM-dd"));
  QString target = base;
  const auto taken = [](const QString& name) {
    return QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-wal")) ||
           QFileInfo::exists(name + QStringLiteral("-shm"));
  };
  // A name counts as taken when any of the three files exists under it, so the suffix counts up
  // from 2 until the name and its -wal and -shm forms are all free.
  for (int n = 2; taken(target); ++n) target = base + u'-' + QString::number(n);
  // The main file first: once it has gone, a stale -wal or -shm cannot be taken for a new database's.
  if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
    throw StoreError(QString::fromStdString(IoError::FromErrno(errno).what()));
  for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
    if (QFileInfo::exists(path + suffix)) {
      std::rename(QFile::encodeName(path + suffix).constData(), QFile::encodeName(target + suffix).constData());
    }
  }
  return QFileInfo(target).fileName();
}

}  // namespace journal
