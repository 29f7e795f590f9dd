// A program killed while it writes loses nothing that the journal had confirmed, and leaves no half of a
// command: the next start finds commands 1 ... n whole, with n at least the last confirmed. While it
// runs, its lock keeps a second program from writing; once it is killed, the lock is stale.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

#include "journal/journal.h"
#include "tests/journal/crash_writer.h"
#include "tests/journal/journal_fixture.h"

namespace {

// The last whole "confirmed" line of the writer's output: the game and the seq.
journal::Mark LastConfirmed(const QByteArray& output) {
  journal::Mark mark;
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 3 && words[0] == "confirmed" && output.contains(line + '\n'))
      mark = journal::Mark{words[1].toLongLong(), words[2].toLongLong()};
  }
  return mark;
}

TEST(JournalCrash, KilledWriterKeepsEveryConfirmedCommand) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("portrix.sqlite"));
  std::mt19937 random(25);
  std::uniform_int_distribution<int> moment(30, 400);
  for (int kill = 1; kill <= 5; ++kill) {
    SCOPED_TRACE(kill);
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), {journal_test::kWriteUntilKilled + path});
    ASSERT_TRUE(writer.waitForStarted(10000));
    // Killed once it has confirmed something, at a moment of its writing.
    QByteArray output;
    while (!output.contains("confirmed") && writer.waitForReadyRead(10000)) output += writer.readAllStandardOutput();
    ASSERT_TRUE(output.contains("confirmed")) << writer.readAllStandardError().toStdString();
    {
      // While it runs, a second program does not write.
      journal::Journal second(path);
      EXPECT_EQ(second.Open().availability, journal::Availability::OtherInstance);
    }
    writer.waitForFinished(moment(random));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(10000));
    output += writer.readAllStandardOutput();
    const journal::Mark confirmed = LastConfirmed(output);

    // The lock of the killed program is stale: this one writes.
    journal::Journal journal(path);
    ASSERT_EQ(journal.Open().availability, journal::Availability::Kept);
    const std::optional<QList<journal::CommandRecord>> commands = journal.Commands(confirmed.game);
    ASSERT_TRUE(commands);
    EXPECT_GE(commands->size(), confirmed.seq);
    for (qsizetype i = 0; i < commands->size(); ++i) {
      ASSERT_EQ((*commands)[i].seq, i + 1);
      ASSERT_EQ((*commands)[i].arguments.value(QStringLiteral("payload")).toString(), journal_test::CommandPayload(i + 1));
    }
    EXPECT_EQ(journal.UnfinishedGame(QStringLiteral("/fotky"))->id, confirmed.game);
  }
}

}  // namespace
