// The program killed (SIGKILL) at random moments of a scoring game and started again, over and over:
// each time it comes back to the state after the last command its journal had confirmed as written, or
// after a later one it had recorded, never before and never past, and its journal is kept in WAL mode with
// synchronous FULL, so that what was confirmed survives a power cut as well. The same holds when the disk
// fills up and frees up again mid-game, and when the game's file was away at "Hráme!"; a SIGTERM (a
// logout) quits the program as its menu does, and every command recorded comes back.
// PORTRIX_KILLS sets the number of kills (20 by default), PORTRIX_KILL_SEED the seed of the kills' times
// and of the children's moves (from the clock by default; the summary line tells it).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

#include "data/game_file.h"
#include "kit/text.h"

namespace {

const QStringList kEntries = {QStringLiteral("Adam (png)"), QStringLiteral("Beáta (png)"), QStringLiteral("Cyril (png)"),
                              QStringLiteral("Dana (png)")};
constexpr int kStartMs = 90000;  // a start under the sanitizers, on a busy machine
constexpr int kLongestLifeMs = 1200;

// One line of a child's log.
struct Line {
  bool start = false;
  qint64 recorded = 0;  // the journal's last recorded seq
  qint64 written = 0;   // its last confirmed as written
  bool resumed = false;
  QByteArray journalMode, synchronous;
  QByteArray state;
};

// The complete lines of a log; a line the kill cut short is no line.
std::vector<Line> ReadLog(const QString& path) {
  QFile file(path);
  std::vector<Line> lines;
  if (!file.open(QIODevice::ReadOnly)) return lines;
  const QByteArray all = file.readAll();
  for (qsizetype at = 0, end; (end = all.indexOf('\n', at)) >= 0; at = end + 1) {
    const QByteArray text = all.mid(at, end - at);
    Line line;
    line.start = text.startsWith("start ");
    const int fields = line.start ? 6 : 3;
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (int i = 0; i < fields; ++i) {
      const qsizetype space = text.indexOf(' ', from);
      if (space < 0) break;
      parts << text.mid(from, space - from);
      from = space + 1;
    }
    if (parts.size() != fields) continue;
    line.recorded = parts[1].toLongLong();
    line.written = parts[2].toLongLong();
    if (line.start) {
      line.resumed = parts[3] == "1";
      line.journalMode = parts[4];
      line.synchronous = parts[5];
    }
    line.state = text.mid(from);
    lines.push_back(std::move(line));
  }
  return lines;
}

// The fields in which two states differ, so that a failure says what came back wrong.
std::string Differences(const QByteArray& got, const QByteArray& wanted) {
  const QJsonObject a = QJsonDocument::fromJson(got).object();
  const QJsonObject b = QJsonDocument::fromJson(wanted).object();
  std::string fields;
  for (const QString& key : a.keys() + b.keys())
    if (a.value(key) != b.value(key) && fields.find(key.toStdString() + ' ') == std::string::npos)
      fields += key.toStdString() + ' ';
  return fields;
}

class KillTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(work_.isValid() && data_.isValid());
    const QString photos = work_.filePath(QStringLiteral("fotky"));
    ASSERT_TRUE(QDir().mkpath(photos));
    QFile game(photos + QStringLiteral("/Kufor.pxg"));
    ASSERT_TRUE(game.open(QIODevice::WriteOnly));
    for (int i = 0; i < kEntries.size(); ++i) {
      game.write(kEntries[i].toUtf8() + "\r\n");
      QImage picture(40 + 10 * i, 30, QImage::Format_RGB32);
      picture.fill(Qt::darkCyan);
      ASSERT_TRUE(picture.save(photos + u'/' + kit::ToQ(EntryFileName(kit::ToStd(kEntries[i]))), "PNG"));
    }
    gameFile_ = game.fileName();
  }

  // Starts a child and waits for its start line; its log's lines once it was killed at a random moment.
  std::vector<Line> LiveAndKill(int run, unsigned seed, std::mt19937& random) {
    const auto wait = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(random() % kLongestLifeMs)); };
    const bool term = terms_;
    const bool fill = fullDisk_;
    return LiveAndEnd(run, seed, [&](QProcess& child) {
      if (fill) {
        // The disk fills up for a while; the kill may come before or after it frees up.
        FillDataDisk();
        wait();
        if (random() % 2 == 0) {
          FreeDataDisk();
          wait();
        }
      } else {
        wait();
      }
      if (term) {
        child.terminate();
      } else {
        child.kill();
      }
    });
  }

  std::vector<Line> LiveAndEnd(int run, unsigned seed, const std::function<void(QProcess&)>& end) {
    const QString log = work_.filePath(QStringLiteral("log-%1").arg(run));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work_.filePath(QStringLiteral("settings")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (fileGone_) environment.insert(QStringLiteral("PORTRIX_KILL_FILE_GONE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(work_.path());
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(work_.filePath(QStringLiteral("child-errors")));
    child.start(QStringLiteral(KILL_GAME_CHILD), {gameFile_, QString::number(seed), log});
    if (!child.waitForStarted(kStartMs)) {
      ADD_FAILURE() << "child " << run << " could not be started: " << child.errorString().toStdString();
      return {};
    }
    const bool started = QTest::qWaitFor(
        [&] { return child.state() != QProcess::Running ? true : !ReadLog(log).empty(); }, kStartMs);
    if (!started || child.state() != QProcess::Running) {
      ADD_FAILURE() << "child " << run << " did not start (exit " << child.exitCode() << "): "
                    << ChildErrors().toStdString();
      child.kill();
      child.waitForFinished(10000);
      return {};
    }
    end(child);
    EXPECT_TRUE(child.waitForFinished(30000));
    FreeDataDisk();
    if (terms_) {
      EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "a SIGTERM is a normal quit: " << ChildErrors().toStdString();
      EXPECT_EQ(child.exitCode(), 0);
    } else {
      EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended before the kill: " << ChildErrors().toStdString();
    }
    std::vector<Line> lines = ReadLog(log);
    QFile::remove(log);
    return lines;
  }

  QString ChildErrors() const {
    QFile errors(work_.filePath(QStringLiteral("child-errors")));
    return errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll().right(4000)) : QString();
  }

  // The data folder on a small disk of its own, for the journal to fill; false when it cannot be had.
  bool MountDataDisk() {
    if (::geteuid() != 0) return false;
    mounted_ = ::mount("tmpfs", QFile::encodeName(data_.path()).constData(), "tmpfs", 0, "size=8m") == 0;
    return mounted_;
  }
  void FillDataDisk() {
    QFile filler(data_.filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly)) return;
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  void FreeDataDisk() { QFile::remove(data_.filePath(QStringLiteral("filler"))); }

  void TearDown() override {
    if (mounted_) ::umount2(QFile::encodeName(data_.path()).constData(), MNT_DETACH);
  }

  // Kills (or ends) the children again and again and checks what each start brings back.
  void KillOverAndOver(int kills);

  QTemporaryDir work_;
  QTemporaryDir data_;
  QString gameFile_;
  bool terms_ = false;     // a SIGTERM instead of a SIGKILL
  bool fullDisk_ = false;  // the journal's disk fills up while the child plays
  bool fileGone_ = false;  // the game's file is away at "Hráme!"
  bool mounted_ = false;
};

void KillTest::KillOverAndOver(int kills) {
  const unsigned seed = qEnvironmentVariableIsSet("PORTRIX_KILL_SEED")
                            ? unsigned(qEnvironmentVariableIntValue("PORTRIX_KILL_SEED"))
                            : unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int atConfirmed = 0, afterConfirmed = 0, pastTheLog = 0;
  qint64 steps = 0;
  qint64 longestLag = 0;  // commands recorded and not yet written, at most
  std::vector<Line> before;
  for (int run = 0; run <= kills; ++run) {
    const std::vector<Line> lines = LiveAndKill(run, random(), random);
    ASSERT_FALSE(lines.empty());
    const Line& start = lines.front();
    ASSERT_TRUE(start.start);
    EXPECT_EQ(start.journalMode, "wal");
    EXPECT_EQ(start.synchronous, "2") << "synchronous=FULL";
    steps += qint64(lines.size()) - 1;
    for (const Line& line : lines) longestLag = std::max(longestLag, line.recorded - line.written);
    if (run > 0) {
      SCOPED_TRACE("start " + std::to_string(run));
      ASSERT_TRUE(start.resumed) << "the game killed was not brought back";
      // What the child before had logged: the first state at each seq (later ones at the same seq are
      // windows on the stage), the last seq it had confirmed as written, and the last it had recorded.
      std::map<qint64, QByteArray> states;
      qint64 confirmed = 0, recorded = 0;
      for (const Line& line : before) {
        states.emplace(line.recorded, line.state);
        // What a start found on disk was written before it.
        confirmed = std::max({confirmed, line.written, line.start ? line.recorded : 0});
        recorded = std::max(recorded, line.recorded);
      }
      const qint64 back = start.recorded;
      EXPECT_GE(back, confirmed) << "a command confirmed as written was lost";
      if (terms_) {
        EXPECT_EQ(back, recorded) << "a SIGTERM lost what was queued";
      }
      EXPECT_LE(back, recorded + 1) << "more came back than was recorded";
      if (const auto state = states.find(back); state != states.end()) {
        EXPECT_EQ(start.state.toStdString(), state->second.toStdString())
            << "at seq " << back << ", differing in: " << Differences(start.state, state->second);
        ++(back == confirmed ? atConfirmed : afterConfirmed);
      } else {
        ++pastTheLog;  // killed between its recording and its line: only its seq can be checked
      }
      if (::testing::Test::HasFailure()) return;
    }
    before = lines;
  }
  ASSERT_GT(steps, kills) << "the children hardly played";
  if (fullDisk_) {
    EXPECT_GT(longestLag, 10) << "the disk never held the journal back";
  }
  if (::testing::Test::HasFailure()) return;
  std::cout << "kill-test: " << kills << " kills, each came back right: " << atConfirmed
            << " at the last command confirmed as written, " << afterConfirmed << " at a later one recorded, "
            << pastTheLog << " at the one recorded just before the kill; " << steps
            << " states logged; journal_mode wal, synchronous FULL; seed " << seed << std::endl;
}

TEST_F(KillTest, EveryKillComesBackToAConfirmedState) {
  KillOverAndOver(qEnvironmentVariableIsSet("PORTRIX_KILLS") ? qEnvironmentVariableIntValue("PORTRIX_KILLS") : 20);
}

TEST_F(KillTest, KillsWhileTheDiskFillsAndFreesUp) {
  if (!MountDataDisk()) GTEST_SKIP() << "a full disk needs a small tmpfs, which only root may mount";
  fullDisk_ = true;
  KillOverAndOver(6);
}

TEST_F(KillTest, KillsAfterTheGameFileWasAwayAtTheStart) {
  fileGone_ = true;
  KillOverAndOver(3);
}

TEST_F(KillTest, SigtermQuitsWithEveryCommandWritten) {
  terms_ = true;
  KillOverAndOver(4);
}

}  // namespace
