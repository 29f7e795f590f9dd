/*
 * Records uncover commands into one journal game for up to a minute, printing each advance of the
 * journal's last written mark, so that a parent process can kill it mid-write and check what
 * survived.
 */
#include "tests/journal/crash_writer.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

#include "journal/journal.h"
#include "tests/journal/journal_fixture.h"

namespace journal_test {

// Twenty repeats make a long record that names its seq throughout, so a command cut short no
// longer matches.
QString CommandPayload(qint64 seq) { return QStringLiteral("command %1 ").arg(seq).repeated(20); }

int WriteUntilKilled(const QString& database) {
  journal::Journal journal(database);
  if (journal.Open().availability != journal::Availability::Kept) return 1;
  journal.BeginGame(SmallGame());
  QElapsedTimer clock;
  clock.start();
  qint64 seq = 0, told = 0;
  while (clock.elapsed() < 60000) {
    journal::CommandRecord command = Command(QStringLiteral("uncover"), int(seq % 100));
    command.arguments.insert(QStringLiteral("payload"), CommandPayload(seq + 1));
    seq = journal.Record(command);
    const journal::Mark written = journal.LastWritten();
    if (written.seq > told) {
      told = written.seq;
      // A line is printed only when the written seq grows, and the flush sends it to the parent
      // before any kill.
      std::printf("confirmed %lld %lld\n", static_cast<long long>(written.game), static_cast<long long>(written.seq));
      std::fflush(stdout);
    }
    // About as fast as a host clicks on a quick evening, and faster than each commit's sync.
    QThread::usleep(500);
  }
  return 2;
}

}  // namespace journal_test
