// Sixty phones on 127.0.0.1, each acting every 500 ms for 60 s (--seconds=N for a shorter try) against
// the whole program in scoring play, in a game of 20 and one of 1 000 entries: the player on turn
// uncovers a tile and then passes, the others tap tiles out of turn and are answered with the state.
// Measured: the longest stall of the stage's event loop against the same play without phones, the host
// making the same moves with the mouse as often, for as long (goal: at most twice as long), on the clock
// and in the GUI thread's own processor time, which other programs on a busy machine do not stretch (the
// loop with nothing to do is shown beside it, but it is no reference: it draws no move), the time from a tile tapped on a phone until every phone has the state
// with that tile uncovered (goal: median at most 20 ms, 99th percentile at most 50 ms), the bytes a
// phone receives per move (the answers to refused moves included), and the resident memory a seat
// adds. Then the same again while 150 slow connections from ten addresses trickle a header line a
// second each and come back a second after the server closes them, as an attacker on the Wi-Fi would.
//
// The phones and the slow connections run in a thread of their own, so that their work is not counted
// as the stage's.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "data/game_file.h"
#include "game/game.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "phones/Mobily_Form.h"
#include "phones/room.h"
#include "phones/server.h"
#include "play/Main_Form.h"

namespace {

constexpr int kPhones = 60;
constexpr int kSlowConnections = 150;
constexpr int kActMs = 500;
int seconds = 60;

qint64 NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

qint64 ResidentBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}

// What the phones' thread and the stage share: when each tile was tapped, and the delays measured.
struct Moves {
  std::mutex lock;
  std::unordered_map<int, qint64> tapped;  // tile index (row-major) -> time of the tap, µs
  std::vector<double> delaysMs;
  qint64 bytes = 0;  // received by every phone while acting
  bool counting = false;
};

// One phone: joins, then acts every 500 ms from a phase of its own.
class Phone : public QObject {
public:
  Phone(quint16 port, const QString& code, const QString& name, Moves* moves, QObject* parent)
      : QObject(parent), moves_(moves), code_(code), name_(name) {
    socket_ = new QWebSocket(QStringLiteral("http://127.0.0.1:%1").arg(port), QWebSocketProtocol::VersionLatest, this);
    connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) { Received(text); });
    socket_->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    timer_ = new QTimer(this);
    timer_->setInterval(kActMs);
    connect(timer_, &QTimer::timeout, this, [this] { Act(); });
  }
  bool Open() const { return socket_->state() == QAbstractSocket::ConnectedState; }
  bool Joined() const { return joined_; }
  void Join() { Send({{"t", "join"}, {"kod", code_}, {"meno", name_}}); }
  void StartActing() { QTimer::singleShot(QRandomGenerator::global()->bounded(kActMs), this, [this] { timer_->start(); }); }
  void StopActing() { timer_->stop(); }

private:
  void Send(const QJsonObject& message) {
    socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  }
  void Act() {
    if (!joined_ || tiles_.size() != 100) return;
    if (myTurn_ && !over_) {
      if (tappedThisTurn_) {
        Send({{"t", "pass"}});
        return;
      }
      const int start = QRandomGenerator::global()->bounded(100);
      for (int k = 0; k < 100; ++k) {
        const int i = (start + k) % 100;
        if (tiles_[i] != u'1') continue;
        {
          std::lock_guard guard(moves_->lock);
          moves_->tapped[i] = NowUs();
        }
        Send({{"t", "tile"}, {"r", i / 10 + 1}, {"c", i % 10 + 1}});
        tappedThisTurn_ = true;
        return;
      }
      return;
    }
    // Out of turn: the server answers with the state and changes nothing, unless the turn came to this
    // phone before its state did; then the tap is a move, and the delay counts from it.
    const int i = QRandomGenerator::global()->bounded(100);
    {
      std::lock_guard guard(moves_->lock);
      moves_->tapped[i] = NowUs();
    }
    Send({{"t", "tile"}, {"r", i / 10 + 1}, {"c", i % 10 + 1}});
  }
  void Received(const QString& text) {
    const qint64 now = NowUs();
    {
      std::lock_guard guard(moves_->lock);
      if (moves_->counting) moves_->bytes += text.toUtf8().size();
    }
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = message.value("t").toString();
    if (type == "joined") joined_ = true;
    if (type != "state") return;
    const QJsonObject game = message.value("game").toObject();
    const QString tiles = game.value("tiles").toString();
    if (tiles_.size() == 100 && tiles.size() == 100) {
      std::lock_guard guard(moves_->lock);
      for (int i = 0; i < 100; ++i) {
        if (tiles_[i] != u'1' || tiles[i] != u'0') continue;
        const auto it = moves_->tapped.find(i);
        if (it != moves_->tapped.end()) moves_->delaysMs.push_back(double(now - it->second) / 1000.0);
      }
    }
    tiles_ = tiles;
    const bool myTurn = message.value("me").toObject().value("myTurn").toBool();
    if (!myTurn) tappedThisTurn_ = false;
    myTurn_ = myTurn;
    over_ = game.value("over").toBool();
  }

  Moves* moves_;
  QString code_, name_;
  QWebSocket* socket_;
  QTimer* timer_;
  QString tiles_;
  bool joined_ = false, myTurn_ = false, over_ = false, tappedThisTurn_ = false;
};

// A connection that sends its request one header line a second, and comes back a second after it is
// closed. From 127.0.0.<2..11>: the server's limit per address applies.
class SlowClient : public QObject {
public:
  SlowClient(quint16 port, int n, QObject* parent) : QObject(parent), port_(port), source_(QStringLiteral("127.0.0.%1").arg(2 + n % 10)) {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, [this] { socket_->write("GET / HTTP/1.1\r\n"); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { QTimer::singleShot(1000, this, [this] { Connect(); }); });
    auto* trickle = new QTimer(this);
    connect(trickle, &QTimer::timeout, this, [this] {
      if (socket_->state() == QAbstractSocket::ConnectedState) socket_->write("X-Slow: " + QByteArray(32, 'a') + "\r\n");
    });
    trickle->start(1000);
    Connect();
  }

private:
  void Connect() {
    socket_->abort();
    socket_->bind(source_);
    socket_->connectToHost(QHostAddress::LocalHost, port_);
  }

  quint16 port_;
  QHostAddress source_;
  QTcpSocket* socket_;
};

qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The longest stall of a 5-ms timer on the event loop, in ms: on the clock, and the most processor time
// the GUI thread itself spent between two ticks, which a machine busy with other work does not stretch.
struct Stall {
  double wallMs = -1, workMs = -1;
};

// Runs the event loop for ms and returns its longest stall.
Stall LongestStall(int ms) {
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(5);
  QElapsedTimer clock;
  qint64 last = 0, lastCpu = ThreadCpuNs();
  Stall longest{0, 0};
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed(), cpu = ThreadCpuNs();
    longest.wallMs = std::max(longest.wallMs, double(now - last) / 1e6 - 5.0);
    longest.workMs = std::max(longest.workMs, double(cpu - lastCpu) / 1e6);
    last = now;
    lastCpu = cpu;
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

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

struct Result {
  Stall idleStall, referenceStall, stall;
  double medianMs = -1, p99Ms = -1, bytesPerSeat = -1, bytesPerMove = -1;
  std::size_t moves = 0;
};
// By the game's number of entries: the play alone, and the same play among the slow connections.
std::map<int, Result> results;
std::map<int, Result> slowResults;

// The delays and bytes of the moves measured so far, and a fresh start for the next part.
void TakeDelays(Moves& moves, Result& into) {
  std::lock_guard guard(moves.lock);
  into.medianMs = Percentile(moves.delaysMs, 0.5);
  into.p99Ms = Percentile(moves.delaysMs, 0.99);
  into.moves = moves.delaysMs.size() / kPhones;
  into.bytesPerMove = into.moves == 0 ? -1 : double(moves.bytes) / kPhones / double(into.moves);
  moves.delaysMs.clear();
  moves.bytes = 0;
}

void SixtyPhones(benchmark::State& state) {
  Result& result = results[int(state.range(0))];
  Result& slowResult = slowResults[int(state.range(0))];
  for (auto _ : state) {
    // A game of small pictures, opened for scoring.
    QStringList entries;
    std::vector<std::string> lines;
    for (int i = 1; i <= state.range(0); ++i) {
      const QString entry = QStringLiteral("Osoba %1 (png)").arg(i);
      QImage picture(320, 240, QImage::Format_RGB32);
      picture.fill(QColor::fromHsv(i * 17 % 360, 120, 200));
      QDir().mkpath(QString::fromStdString(PhotoFolder));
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
    result.idleStall = LongestStall(std::max(1000, seconds * 1000 / 10));
    QTimer host;
    host.setInterval(250);
    QObject::connect(&host, &QTimer::timeout, [] {
      if (Main->Game->Now().goOn) Main->BtnDalejClick();
    });
    host.start();
    {
      // The reference: the same play without phones, the players entered by the host, who makes the moves
      // that the phones on turn make, as often (a tile, then a pass, one every 500 ms).
      for (int i = 1; i <= kPhones; ++i) Main->Run(game::Command::AddPlayer(QStringLiteral("Hráč %1").arg(i)));
      Main->Button5Click();
      WaitUntil([] { return false; }, 1000);
      QTimer mouse;
      mouse.setInterval(kActMs);
      bool tapped = false;
      QObject::connect(&mouse, &QTimer::timeout, [&tapped] {
        const game::State& now = Main->Game->Now();
        if (now.goOn) return;
        if (tapped) {
          tapped = !Main->Run(game::Command::Pass());
          return;
        }
        const auto covered = std::find(now.covered.begin(), now.covered.end(), true);
        if (covered != now.covered.end())
          tapped = bool(Main->Run(game::Command::Uncover(int(covered - now.covered.begin()))));
      });
      mouse.start();
      result.referenceStall = LongestStall(seconds * 1000);
      mouse.stop();
      // The phones' game starts afresh, its players being the phones.
      Main->Run(game::Command::OpenForScoring(QString::fromStdString(file), entries));
    }

    Moves moves;
    QThread thread;
    thread.start();
    auto* home = new QObject;
    home->moveToThread(&thread);
    std::vector<Phone*> phones;
    QMetaObject::invokeMethod(
        home,
        [&] {
          for (int i = 1; i <= kPhones; ++i)
            phones.push_back(new Phone(port, Mobily->Room->Code(), QStringLiteral("Hráč %1").arg(i), &moves, home));
        },
        Qt::BlockingQueuedConnection);
    const auto all = [&](bool (Phone::*test)() const) {
      bool yes = true;
      QMetaObject::invokeMethod(
          home, [&] { yes = std::all_of(phones.begin(), phones.end(), [&](Phone* p) { return (p->*test)(); }); },
          Qt::BlockingQueuedConnection);
      return yes;
    };
    if (!WaitUntil([&] { return all(&Phone::Open); }, 20000)) state.SkipWithError("phones did not connect");
    const qint64 connected = ResidentBytes();
    QMetaObject::invokeMethod(home, [&] { for (Phone* p : phones) p->Join(); }, Qt::BlockingQueuedConnection);
    WaitUntil([&] { return all(&Phone::Joined); }, 20000);
    WaitUntil([] { return false; }, 1000);
    result.bytesPerSeat = double(ResidentBytes() - connected) / kPhones;

    // Play, with the host pressing "Poďme ďalej..." after each round. The stage's start of play (the
    // player panel shown, the guess list laid out) is over before anything is measured.
    Main->Button5Click();
    WaitUntil([] { return false; }, 1000);
    {
      std::lock_guard guard(moves.lock);
      moves.counting = true;
    }
    QMetaObject::invokeMethod(home, [&] { for (Phone* p : phones) p->StartActing(); }, Qt::BlockingQueuedConnection);
    result.stall = LongestStall(seconds * 1000);
    TakeDelays(moves, result);
    // The slow connections come while the phones play on; their first round of closing is counted.
    QMetaObject::invokeMethod(
        home, [&] { for (int i = 0; i < kSlowConnections; ++i) new SlowClient(port, i, home); }, Qt::BlockingQueuedConnection);
    slowResult.referenceStall = result.stall;
    slowResult.stall = LongestStall(seconds * 1000);
    TakeDelays(moves, slowResult);
    QMetaObject::invokeMethod(home, [&] { for (Phone* p : phones) p->StopActing(); }, Qt::BlockingQueuedConnection);
    host.stop();
    {
      std::lock_guard guard(moves.lock);
      moves.counting = false;
    }
    QMetaObject::invokeMethod(home, [&] { delete home; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    server.Stop();
    // The next game's phones take seats of their own.
    QStringList tokens;
    for (const phones::Seat& seat : Mobily->Room->Seats()) tokens << seat.token;
    for (const QString& token : tokens) Mobily->Room->Free(token);
    state.SetIterationTime(2 * seconds);
  }
  state.counters["stall_ms"] = result.stall.wallMs;
  state.counters["stall_work_ms"] = result.stall.workMs;
  state.counters["reference_stall_ms"] = result.referenceStall.wallMs;
  state.counters["reference_work_ms"] = result.referenceStall.workMs;
  state.counters["idle_stall_ms"] = result.idleStall.wallMs;
  state.counters["move_median_ms"] = result.medianMs;
  state.counters["move_p99_ms"] = result.p99Ms;
  state.counters["kB_per_seat"] = result.bytesPerSeat / 1024;
  state.counters["bytes_per_move"] = result.bytesPerMove;
  state.counters["slow_stall_ms"] = slowResult.stall.wallMs;
  state.counters["slow_move_p99_ms"] = slowResult.p99Ms;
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
  benchmark::RegisterBenchmark("SixtyPhones", SixtyPhones)
      ->Arg(20)
      ->Arg(1000)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);

  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  app::Stop();
  QDir::setCurrent(previous);
  for (const auto& [entries, result] : results) {
    const std::string game = "phones, " + std::to_string(entries) + " entries: ";
    std::printf("%s%zu tile moves measured at every phone; %.0f bytes per phone and move; %.1f kB of resident "
                "memory per seat\n",
                game.c_str(), result.moves, result.bytesPerMove, result.bytesPerSeat / 1024);
    const Stall& with = result.stall;
    const Stall& without = result.referenceStall;
    bench::PrintRatio(game + "longest stall with 60 phones / the same play without them (" +
                          std::to_string(with.wallMs) + " / " + std::to_string(without.wallMs) +
                          " ms; the loop with nothing to do " + std::to_string(result.idleStall.wallMs) + " ms)",
                      without.wallMs <= 0 ? -1 : with.wallMs / without.wallMs, "<= 2");
    bench::PrintRatio(game + "of it the GUI thread's own work, with 60 phones / without (" +
                          std::to_string(with.workMs) + " / " + std::to_string(without.workMs) + " ms)",
                      without.workMs <= 0 ? -1 : with.workMs / without.workMs, "<= 2");
    bench::PrintRatio(game + "a move at every phone, median / 20 ms (" + std::to_string(result.medianMs) + " ms)",
                      result.medianMs < 0 ? -1 : result.medianMs / 20.0, "<= 1");
    bench::PrintRatio(game + "a move at every phone, 99th percentile / 50 ms (" + std::to_string(result.p99Ms) + " ms)",
                      result.p99Ms < 0 ? -1 : result.p99Ms / 50.0, "<= 1");
    const Result& slow = slowResults[entries];
    const std::string among = game + "among " + std::to_string(kSlowConnections) + " slow connections: ";
    bench::PrintRatio(among + "longest stall / without them (" + std::to_string(slow.stall.wallMs) + " / " +
                          std::to_string(with.wallMs) + " ms)",
                      with.wallMs <= 0 ? -1 : slow.stall.wallMs / with.wallMs, "as low as it goes");
    bench::PrintRatio(among + "a move at every phone, median / 20 ms (" + std::to_string(slow.medianMs) + " ms)",
                      slow.medianMs < 0 ? -1 : slow.medianMs / 20.0, "<= 1");
    bench::PrintRatio(among + "a move at every phone, 99th percentile / 50 ms (" + std::to_string(slow.p99Ms) + " ms)",
                      slow.p99Ms < 0 ? -1 : slow.p99Ms / 50.0, "<= 1");
  }
  benchmark::Shutdown();
  return 0;
}
