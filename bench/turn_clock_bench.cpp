// Sixty phones seated in a scoring game on 127.0.0.1, listening while the player on turn thinks: the
// stage's longest stall with a clock of 15 s a turn running (time-outs passing the turn included)
// against the same game without a clock (goal: at most twice as long), and the states each phone
// receives a second (the page counts the seconds itself: a state comes only when the clock starts,
// stops or restarts, never each second). --seconds=N measures each part for N seconds (30 by default).
//
// The phones run in a thread of their own, so that their work is not counted as the stage's.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "data/game_file.h"
#include "game/game.h"
#include "phones/Mobily_Form.h"
#include "phones/room.h"
#include "phones/server.h"
#include "play/Main_Form.h"

namespace {

constexpr int kPhones = 60;
int seconds = 30;

// A phone that joins and counts the states it is sent.
class Listener : public QObject {
public:
  Listener(quint16 port, const QString& code, const QString& name, std::atomic<long>* states, QObject* parent)
      : QObject(parent), states_(states) {
    socket_ = new QWebSocket(QStringLiteral("http://127.0.0.1:%1").arg(port), QWebSocketProtocol::VersionLatest, this);
    connect(socket_, &QWebSocket::connected, this, [this, code, name] {
      const QJsonObject join{{"t", "join"}, {"kod", code}, {"meno", name}};
      socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(join).toJson(QJsonDocument::Compact)));
    });
    connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
      const QString type = QJsonDocument::fromJson(text.toUtf8()).object().value("t").toString();
      if (type == "joined") joined_ = true;
      if (type == "state") ++*states_;
    });
    socket_->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
  }
  bool Joined() const { return joined_; }

private:
  std::atomic<long>* states_;
  QWebSocket* socket_;
  bool joined_ = false;
};

// Runs the event loop for ms and returns the longest stall of a 5-ms timer on it, in ms.
double LongestStall(int ms) {
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(5);
  QElapsedTimer clock;
  qint64 last = 0;
  double longest = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, double(now - last) / 1e6 - 5.0);
    last = now;
  });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  clock.start();
  tick.start();
  loop.exec();
  return longest;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

struct Part {
  double stallMs = -1;
  double statesPerPhoneSecond = -1;
};
Part without, with;

// "Hráme!" with this clock, the phones listening for a while; "Koniec hry" after it.
Part Measure(int clockSeconds, std::atomic<long>& states) {
  Main->CasNaTah->setValue(clockSeconds);
  Main->Button5Click();
  WaitUntil([] { return false; }, 500);
  states = 0;
  Part part;
  part.stallMs = LongestStall(seconds * 1000);
  part.statesPerPhoneSecond = double(states) / kPhones / seconds;
  Main->Run(game::Command::EndGame());
  return part;
}

void SixtyPhonesAndAClock(benchmark::State& state) {
  for (auto _ : state) {
    QStringList entries;
    std::vector<std::string> lines;
    QDir().mkpath(QString::fromStdString(PhotoFolder));
    for (int i = 1; i <= 20; ++i) {
      const QString entry = QStringLiteral("Osoba %1 (png)").arg(i);
      QImage picture(320, 240, QImage::Format_RGB32);
      picture.fill(QColor::fromHsv(i * 17 % 360, 120, 200));
      picture.save(QString::fromStdString(PhotoFolder + "/" + EntryFileName(entry.toStdString())), "PNG");
      entries << entry;
      lines.push_back(entry.toStdString());
    }
    const std::string file = PhotoFolder + "/Hra.pxg";
    WriteGameFile(file, lines);
    Main->Run(game::Command::OpenForScoring(QString::fromStdString(file), entries));
    phones::Limits limits;
    limits.joinsPerMinute = 1000;
    limits.maxPerAddress = 1000;  // every phone here comes from 127.0.0.1
    phones::Server server(Mobily->Room, limits);
    const quint16 port = server.Start(QHostAddress::LocalHost, 0, 0);
    if (port == 0) return state.SkipWithError("no port on 127.0.0.1");

    std::atomic<long> states{0};
    QThread thread;
    thread.start();
    auto* home = new QObject;
    home->moveToThread(&thread);
    std::vector<Listener*> phones;
    QMetaObject::invokeMethod(
        home,
        [&] {
          for (int i = 1; i <= kPhones; ++i)
            phones.push_back(new Listener(port, Mobily->Room->Code(), QStringLiteral("Hráč %1").arg(i), &states, home));
        },
        Qt::BlockingQueuedConnection);
    const auto joined = [&] {
      bool yes = true;
      QMetaObject::invokeMethod(
          home, [&] { yes = std::all_of(phones.begin(), phones.end(), [](Listener* p) { return p->Joined(); }); },
          Qt::BlockingQueuedConnection);
      return yes;
    };
    if (!WaitUntil(joined, 20000)) state.SkipWithError("phones did not join");

    without = Measure(0, states);
    with = Measure(15, states);

    QMetaObject::invokeMethod(home, [&] { delete home; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    server.Stop();
    state.SetIterationTime(2 * seconds);
  }
  state.counters["stall_ms"] = with.stallMs;
  state.counters["reference_stall_ms"] = without.stallMs;
  state.counters["states_per_phone_s"] = with.statesPerPhoneSecond;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      seconds = std::max(1, std::atoi(argv[i] + 10));
    } else {
      arguments.push_back(argv[i]);
    }
  }
  int count = int(arguments.size());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(count, arguments.data());
  benchmark::Initialize(&count, arguments.data());
  QTemporaryDir work;
  // Settings and the journal of games of its own: never the user's.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(work.path()));
  const QString previous = QDir::currentPath();
  QDir::setCurrent(work.path());
  app::Start();
  benchmark::RegisterBenchmark("SixtyPhonesAndAClock", SixtyPhonesAndAClock)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  app::Stop();
  QDir::setCurrent(previous);
  bench::PrintRatio("longest stall with a clock of 15 s and 60 phones / without a clock (" + std::to_string(with.stallMs) +
                        " / " + std::to_string(without.stallMs) + " ms)",
                    without.stallMs <= 0 ? -1 : with.stallMs / without.stallMs, "<= 2");
  std::printf("states a phone receives a second: %.3f with the clock, %.3f without (a state a second would be 1)\n",
              with.statesPerPhoneSecond, without.statesPerPhoneSecond);
  benchmark::Shutdown();
  return 0;
}
