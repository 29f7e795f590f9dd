// The pictures of a round, on a 24-megapixel photograph (6000 x 4000, baseline and progressive) in the
// picture area of a 1024 x 768 and of a 1920 x 1080 screen: the first picture of a game, the next one
// without and with its preparation while the present one is shown, and the peak memory of a round, each
// against a whole libjpeg-turbo decode of the same file in the same run; the longest stall of the event
// loop while the picture area grows from the first area to the second, beside the decode of the grown
// part; and the opening of a game of 1 000 and 10 000 entries against reading its file.
//
// Reading the result: the lines that start with "=" at the end give each ratio beside its goal.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "data/game_file.h"
#include "picture/jpeg_decoder.h"
#include "game/game.h"
#include "kit/list_box.h"
#include "kit/picture_box.h"
#include "picture/loader.h"
#include "picture/preparer.h"
#include "kit/text.h"

namespace {

const char* const kKinds[2] = {"baseline", "progressive"};
const QSize kAreas[2] = {{1024, 750}, {1920, 1080}};
constexpr int kHostShowsMs = 2500;  // how long the present picture is on screen before "Ďalší obrázok"

QTemporaryDir* folder = nullptr;

QString PhotoPath(int kind) { return folder->filePath(QString::fromLatin1(kKinds[kind]) + ".jpg"); }
std::string AreaName(QSize area) { return std::to_string(area.width()) + "x" + std::to_string(area.height()); }

// The resident memory now and at its peak since the last reset, in bytes.
qint64 StatusBytes(const char* name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(qstrlen(name)).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}

// Resets the peak of the resident memory to what is resident now (Linux 4.0 and later).
bool ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// What running `work` raised the resident memory by at its peak, in bytes.
template <class Work>
qint64 PeakOf(Work&& work) {
  if (!ResetPeak()) return -1;
  const qint64 before = StatusBytes("VmRSS:");
  work();
  return StatusBytes("VmHWM:") - before;
}

void BM_WholeDecode(benchmark::State& state) {
  const QByteArray& file = bench::Photograph(state.range(0) == 1);
  bench::TimeWholeDecode(state, file);
  state.counters["peak_bytes"] = double(PeakOf([&] {
    QString cause;
    benchmark::DoNotOptimize(picture::DecodeJpeg(file, &cause).constBits());
  }));
  state.SetLabel(kKinds[state.range(0)]);
}

void BM_FirstPicture(benchmark::State& state) {
  const QString path = PhotoPath(int(state.range(0)));
  const QSize area = kAreas[state.range(1)];
  for (auto _ : state) benchmark::DoNotOptimize(picture::LoadVisiblePicture(path, area).pixels.constBits());
  state.SetLabel(std::string(kKinds[state.range(0)]) + " in " + AreaName(area));
}

// "Ďalší obrázok" when nothing was prepared, as after a picture that changed on disk.
void BM_NextPictureUnprepared(benchmark::State& state) {
  const QString path = PhotoPath(int(state.range(0)));
  const QSize area = kAreas[state.range(1)];
  picture::PicturePreparer preparer;
  for (auto _ : state) benchmark::DoNotOptimize(preparer.Take(path, area).pixels.constBits());
  state.SetLabel(std::string(kKinds[state.range(0)]) + " in " + AreaName(area));
}

// "Ďalší obrázok" after the present picture has been shown for a while, its successor prepared meanwhile.
void BM_NextPicturePrepared(benchmark::State& state) {
  const QString path = PhotoPath(int(state.range(0)));
  const QSize area = kAreas[state.range(1)];
  picture::PicturePreparer preparer;
  for (auto _ : state) {
    state.PauseTiming();
    preparer.Prepare(path, area);
    QThread::msleep(kHostShowsMs);
    state.ResumeTiming();
    benchmark::DoNotOptimize(preparer.Take(path, area).pixels.constBits());
  }
  state.SetLabel(std::string(kKinds[state.range(0)]) + " in " + AreaName(area));
}

// A whole round as the game window has it: the present picture kept while the next is prepared and
// taken. Its peak memory is what counts; the time is only that of one round.
void BM_RoundMemory(benchmark::State& state) {
  const QString path = PhotoPath(int(state.range(0)));
  const QSize area = kAreas[state.range(1)];
  picture::PicturePreparer preparer;
  qint64 peak = 0;
  for (auto _ : state) {
    peak = PeakOf([&] {
      picture::VisiblePicture present = picture::LoadVisiblePicture(path, area);
      preparer.Prepare(path, area);
      QThread::msleep(kHostShowsMs);
      present = preparer.Take(path, area);
      benchmark::DoNotOptimize(present.pixels.constBits());
    });
  }
  state.counters["peak_bytes"] = double(peak);
  state.SetLabel(std::string(kKinds[state.range(0)]) + " in " + AreaName(area));
}

// How long the event loop went without turning, as a timer that asks to tick every millisecond sees it:
// on the clock, and in the GUI thread's own processor time, which a busy machine does not stretch.
struct Stall {
  double wallMs = 0;
  double workMs = 0;
};

qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the event loop, `start` called from inside it, until `done` says so; the longest stall meanwhile.
template <class Start, class Done>
Stall LongestStall(Start start, Done done) {
  QEventLoop loop;
  QElapsedTimer clock;
  qint64 lastWall = 0, lastCpu = ThreadCpuNs(), wall = 0, cpu = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 nowWall = clock.nsecsElapsed(), nowCpu = ThreadCpuNs();
    wall = std::max(wall, nowWall - lastWall);
    cpu = std::max(cpu, nowCpu - lastCpu);
    lastWall = nowWall;
    lastCpu = nowCpu;
    if (done(nowWall)) loop.quit();
  });
  QTimer::singleShot(0, &loop, start);
  clock.start();
  tick.start();
  loop.exec();
  return {double(wall) / 1e6, double(cpu) / 1e6};
}

void Record(benchmark::State& state, Stall* worst, Stall stall) {
  worst->wallMs = std::max(worst->wallMs, stall.wallMs);
  worst->workMs = std::max(worst->workMs, stall.workMs);
  // The longest of all repetitions: the last one reports it.
  state.counters["stall_ms"] = worst->wallMs;
  state.counters["work_ms"] = worst->workMs;
}

// The picture area grows, as when the window is made larger or the player panel goes: the time until
// the grown part shows, and the event loop's longest stall meanwhile.
void BM_AreaGrows(benchmark::State& state) {
  const QString path = PhotoPath(int(state.range(0)));
  const QSize part = picture::VisiblePart({bench::kPhotoWidth, bench::kPhotoHeight}, kAreas[1]).size();
  picture::PicturePreparer preparer;
  kit::PictureBox box;
  box.SetPreparer(&preparer);
  box.show();
  static Stall worst[2];
  for (auto _ : state) {
    state.PauseTiming();
    box.resize(kAreas[0]);
    box.LoadFromFile(path);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    Record(state, &worst[state.range(0)],
           LongestStall([&] { box.resize(kAreas[1]); }, [&](qint64) { return box.Picture().size() == part; }));
  }
  state.SetLabel(std::string(kKinds[state.range(0)]) + " from " + AreaName(kAreas[0]) + " to " + AreaName(kAreas[1]));
}

// The reference: the same loop for half a second with nothing to do, which shows what the machine itself
// stalls it by.
void BM_IdleLoop(benchmark::State& state) {
  static Stall worst;
  for (auto _ : state) Record(state, &worst, LongestStall([] {}, [](qint64 ns) { return ns > 500000000; }));
}

QString GamePath(int entries) { return folder->filePath(QStringLiteral("hra%1.pxg").arg(entries)); }

void BM_ReadGameFile(benchmark::State& state) {
  const std::string path = kit::ToStd(GamePath(int(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(ReadGameFile(path).size());
}

// What opening a game does with its file: read it, sort the guess list once and fill the list box.
void BM_OpenGame(benchmark::State& state) {
  const std::string path = kit::ToStd(GamePath(int(state.range(0))));
  kit::ListBox list(nullptr, QStringLiteral("ListBox1"));
  for (auto _ : state) {
    list.Clear();
    QStringList entries;
    for (const std::string& entry : ReadGameFile(path)) entries.append(kit::ToQ(entry));
    for (const QString& entry : game::Game::Sorted(entries)) list.Add(entry);
  }
}

// Five repetitions for a median, in real time: a prepared picture may still be finishing on the worker
// while the taker waits for it.
benchmark::internal::Benchmark* Timed(benchmark::internal::Benchmark* bm) {
  return bm->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void Register() {
  Timed(benchmark::RegisterBenchmark("BM_WholeDecode", BM_WholeDecode)->DenseRange(0, 1));
  Timed(benchmark::RegisterBenchmark("BM_FirstPicture", BM_FirstPicture)->ArgsProduct({{0, 1}, {0, 1}}));
  Timed(benchmark::RegisterBenchmark("BM_NextPictureUnprepared", BM_NextPictureUnprepared)->ArgsProduct({{0, 1}, {0, 1}}));
  // Each iteration waits while the host shows a picture: one a repetition.
  Timed(benchmark::RegisterBenchmark("BM_NextPicturePrepared", BM_NextPicturePrepared)
            ->ArgsProduct({{0, 1}, {0, 1}})
            ->Iterations(1));
  benchmark::RegisterBenchmark("BM_RoundMemory", BM_RoundMemory)
      ->ArgsProduct({{0, 1}, {0, 1}})
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  Timed(benchmark::RegisterBenchmark("BM_AreaGrows", BM_AreaGrows)->DenseRange(0, 1)->Iterations(1));
  Timed(benchmark::RegisterBenchmark("BM_IdleLoop", BM_IdleLoop)->Iterations(1));
  Timed(benchmark::RegisterBenchmark("BM_ReadGameFile", BM_ReadGameFile)->Arg(1000)->Arg(10000));
  Timed(benchmark::RegisterBenchmark("BM_OpenGame", BM_OpenGame)->Arg(1000)->Arg(10000));
}

void WriteFiles() {
  for (int kind = 0; kind < 2; ++kind) {
    QFile file(PhotoPath(kind));
    if (!file.open(QIODevice::WriteOnly) || file.write(bench::Photograph(kind == 1)) < 0) std::abort();
  }
  for (int entries : {1000, 10000}) {
    std::vector<std::string> game;
    for (int i = 0; i < entries; ++i) game.push_back("Žiak " + std::to_string((i * 7919) % entries) + " (jpg)");
    WriteGameFile(kit::ToStd(GamePath(entries)), game);
  }
}

double Counter(const bench::MedianReporter& reporter, const std::string& name,
               const std::string& counter = "peak_bytes") {
  const auto found = reporter.counters.find(name);
  return found == reporter.counters.end() || !found->second.count(counter) ? -1 : found->second.at(counter);
}

void PrintSummary(const bench::MedianReporter& reporter) {
  const double wholeBytes = 4.0 * bench::kPhotoWidth * bench::kPhotoHeight;
  for (int kind = 0; kind < 2; ++kind) {
    const std::string k = std::to_string(kind);
    const double whole = reporter.Median("BM_WholeDecode/" + k);
    const auto ratio = [whole](double part) { return whole > 0 && part >= 0 ? part / whole : -1; };
    for (int a = 0; a < 2; ++a) {
      const std::string args = k + "/" + std::to_string(a);
      const std::string where = std::string(kKinds[kind]) + " in " + AreaName(kAreas[a]);
      bench::PrintRatio("first picture / whole decode, " + where, ratio(reporter.Median("BM_FirstPicture/" + args)),
                        kind == 0 && a == 0 ? "at most 0.5" : "below 1");
      bench::PrintRatio("next picture unprepared / whole decode, " + where,
                        ratio(reporter.Median("BM_NextPictureUnprepared/" + args)), "as the first picture");
      bench::PrintRatio("next picture prepared / whole decode, " + where,
                        ratio(reporter.Median("BM_NextPicturePrepared/" + args)), "at most 0.05");
      const double peak = Counter(reporter, "BM_RoundMemory/" + args);
      const double visibleBytes = 4.0 * kAreas[a].width() * kAreas[a].height();
      if (kind == 0) {
        bench::PrintRatio("peak memory of a round / visible area's RGBA bytes, " + where,
                          peak < 0 ? -1 : peak / visibleBytes, "at most 3");
      } else {
        bench::PrintRatio("peak memory of a round / whole picture's RGBA bytes, " + where,
                          peak < 0 ? -1 : peak / wholeBytes, "at most 0.9");
      }
    }
    // The decode of the grown part is what the first picture in the larger area costs.
    const double stall = Counter(reporter, "BM_AreaGrows/" + k, "stall_ms");
    const double work = Counter(reporter, "BM_AreaGrows/" + k, "work_ms");
    const double idle = Counter(reporter, "BM_IdleLoop", "stall_ms");
    const double grownDecode = reporter.Median("BM_FirstPicture/" + k + "/1");
    char times[160];
    std::snprintf(times, sizeof times,
                  " (%.1f ms, of it the GUI thread's own work %.1f ms; idle loop %.1f ms) / decode of the grown "
                  "part (%.1f ms), ",
                  stall, work, idle, grownDecode);
    bench::PrintRatio("longest stall of the event loop while the area grows" + std::string(times) + kKinds[kind] +
                          " from " + AreaName(kAreas[0]) + " to " + AreaName(kAreas[1]),
                      stall >= 0 && grownDecode > 0 ? stall / grownDecode : -1, "the stall at most 20 ms");
    const double wholePeak = Counter(reporter, "BM_WholeDecode/" + k);
    bench::PrintRatio(std::string("peak memory of a whole decode / whole picture's RGBA bytes, ") + kKinds[kind],
                      wholePeak < 0 ? -1 : wholePeak / wholeBytes, "the reference");
  }
  for (int entries : {1000, 10000}) {
    const std::string n = std::to_string(entries);
    const double read = reporter.Median("BM_ReadGameFile/" + n), open = reporter.Median("BM_OpenGame/" + n);
    bench::PrintRatio("opening a game of " + n + " entries (" + std::to_string(open) + " ms) / reading its file",
                      read > 0 && open >= 0 ? open / read : -1, "no goal: the guess list's share of opening");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Large blocks always from the system and back to it, so that resident memory shows what is held.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // the guess list is a widget
  benchmark::Initialize(&argc, argv);
  QTemporaryDir temporary;
  folder = &temporary;
  WriteFiles();
  Register();

  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
