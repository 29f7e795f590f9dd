// One QCoreApplication per test process, and a data folder of its own: no test ever opens the user's
// journal. Started with --write-until-killed=<database>, the program is instead the writer that a test
// kills (see crash_test.cpp).
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/journal/crash_writer.h"

int main(int argc, char** argv) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  QCoreApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument.startsWith(journal_test::kWriteUntilKilled)) {
      return journal_test::WriteUntilKilled(argument.mid(journal_test::kWriteUntilKilled.size()));
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
