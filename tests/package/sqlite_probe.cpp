// Opens a database through Qt's SQLite driver, writes a row to it, then prints every file mapped into
// this process: what the driver brings along at run time.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTemporaryDir folder;
  {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(folder.filePath(QStringLiteral("probe.sqlite")));
    if (!database.open()) {
      std::fprintf(stderr, "sqlite_probe: %s\n", qPrintable(database.lastError().text()));
      return 1;
    }
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("CREATE TABLE t (x)")) ||
        !query.exec(QStringLiteral("INSERT INTO t VALUES (1)"))) {
      std::fprintf(stderr, "sqlite_probe: the SQLite driver did not work\n");
      return 1;
    }
  }
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return 1;
  std::fputs(maps.readAll().constData(), stdout);
  return 0;
}
