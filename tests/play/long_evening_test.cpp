// A whole evening of the scoring game in one process: the rounds must not pile up memory, threads, open
// files or widgets, whatever prepares the pictures behind them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <unistd.h>

#include "kit/controls.h"
#include "kit/panel.h"
#include "kit/list_box.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's quarantine of freed blocks grows by itself and would hide what the program keeps.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"; }
#endif

namespace {

using play_testing::PlayTest;

struct Resources {
  qint64 residentBytes = 0;
  int threads = 0;
  int openFiles = 0;
  int widgets = 0;
};

// The value of a "Name:" line of /proc/self/status.
qint64 StatusValue(const QByteArray& name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
  return -1;
}

Resources Measure() {
  Resources now;
  now.residentBytes = StatusValue("VmRSS") * 1024;
  now.threads = int(StatusValue("Threads"));
  now.openFiles = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
  now.widgets = int(QApplication::allWidgets().size());
  return now;
}

class LongEveningTest : public PlayTest {
protected:
  // A right guess, then "Poďme ďalej...": one round as the players play it when they know the face.
  void PlayRound() {
    ClickItem(Main->ListBox1, CurrentEntry());
    Click(Main->Button1);
    ASSERT_TRUE(kit::Visible(Main->BtnDalej));
    Click(Main->BtnDalej);
    // The window paints between rounds, as it does in front of the class; unpainted, Qt would keep
    // every round's dirty regions.
    QCoreApplication::processEvents();
  }
};

// Whatever a round leaves behind (pictures, pixmaps, prepared next pictures, timers, threads) adds up over
// an evening until a school laptop runs out.
TEST_F(LongEveningTest, TwoThousandRoundsLeaveNothingBehind) {
  QStringList entries;
  for (int i = 0; i < 12; ++i) entries << QStringLiteral("Hráč %1 (%2)").arg(i).arg(i % 2 ? "png" : "jpg");
  StartScoring(GameWithPictures(QStringLiteral("Večer"), entries), {QStringLiteral("Eva"), QStringLiteral("Jozef")});

  for (int round = 0; round < 50; ++round) ASSERT_NO_FATAL_FAILURE(PlayRound());
  QTest::qWait(50);
  const Resources warm = Measure();

  for (int round = 50; round < 2000; ++round) ASSERT_NO_FATAL_FAILURE(PlayRound());
  QTest::qWait(50);
  const Resources late = Measure();

  EXPECT_LE(late.residentBytes - warm.residentBytes, 5 * 1024 * 1024)
      << "resident memory " << warm.residentBytes << " -> " << late.residentBytes << " bytes";
  EXPECT_EQ(late.threads, warm.threads);
  EXPECT_EQ(late.openFiles, warm.openFiles);
  EXPECT_EQ(late.widgets, warm.widgets);
}

}  // namespace
