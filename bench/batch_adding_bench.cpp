// Adding a class's photographs at once: 24 photographs of 24 megapixels stored scaled down to a 1366 x 768
// screen's picture area by the batch (workers, reduced decodes), against 24 whole decodes of the same files
// one after another; the longest stall of the event loop while the batch runs; and the size of a
// photograph read from its header against its whole decode.
//
// Reading the result: the last lines print the ratios (medians of real time, lower is better) and the
// stall in milliseconds (the median of the batches' longest) beside the time of one whole decode, each with
// its goal. On a machine busy with other work the stall grows with the wait for a core.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "editor/batch_adding.h"
#include "kit/text.h"
#include "picture/header_size.h"
#include "picture/loader.h"
#include "picture/scaled_copy.h"

namespace {

constexpr int kPhotographs = 24;
// The picture area of scoring play on a 1366 x 768 screen, as the demo game's pictures are sized for it.
const QSize kRoom(1366, 748);

// The photographs as a camera's card holds them, written once.
class Card {
public:
  Card() {
    for (int i = 0; i < kPhotographs; ++i) {
      const QString path = dir_.filePath(QStringLiteral("IMG_%1.JPG").arg(1000 + i));
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write(bench::Photograph(false));
      paths_ << path;
    }
  }
  const QStringList& paths() const { return paths_; }

private:
  QTemporaryDir dir_;
  QStringList paths_;
};

const Card& TheCard() {
  static const Card card;
  return card;
}

void BM_WholeDecodes(benchmark::State& state) {
  for (auto _ : state) {
    for (const QString& path : TheCard().paths()) {
      const QImage picture = picture::LoadPicture(path);
      benchmark::DoNotOptimize(picture.constBits());
    }
  }
}

// The longest stall of each batch run.
std::vector<double> stallsMs;

void BM_Batch(benchmark::State& state) {
  std::vector<BatchPicture> batch;
  for (int i = 0; i < kPhotographs; ++i) {
    const QString path = TheCard().paths()[i];
    batch.push_back({path, QStringLiteral("Žiak %1").arg(i + 1), picture::FittingSize(picture::TurnedSizeFromHeader(path), kRoom)});
  }
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir photos;
    // Ticks as often as it can: the gap between two ticks is how long the event loop was away.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    state.ResumeTiming();
    clock.start();
    ticks.start();
    const std::vector<BatchResult> results = StorePictures(nullptr, batch, kit::ToStd(photos.path()));
    ticks.stop();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    state.PauseTiming();
    for (const BatchResult& result : results) {
      if (!result.stored) state.SkipWithError(qPrintable(result.error));
    }
    stallsMs.push_back(double(longest) / 1e6);
    state.ResumeTiming();
  }
}

void BM_HeaderSize(benchmark::State& state) {
  const QString path = TheCard().paths().first();
  for (auto _ : state) benchmark::DoNotOptimize(picture::TurnedSizeFromHeader(path));
}

void BM_WholeDecode(benchmark::State& state) {
  const QString path = TheCard().paths().first();
  for (auto _ : state) {
    const QImage picture = picture::LoadPicture(path);
    benchmark::DoNotOptimize(picture.constBits());
  }
}

BENCHMARK(BM_WholeDecodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Batch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_HeaderSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_WholeDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // The progress dialog is a widget; no screen is needed to time it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::printf("%d photographs of %d x %d pixels, %lld bytes each, stored to fit %d x %d\n", kPhotographs,
              bench::kPhotoWidth, bench::kPhotoHeight, static_cast<long long>(bench::Photograph(false).size()),
              kRoom.width(), kRoom.height());

  {
    // The editor has shown its windows before a batch starts: the first showing's set-up is not the batch's.
    QProgressDialog warm;
    warm.show();
    QCoreApplication::processEvents();
  }
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double decodes = reporter.Median("BM_WholeDecodes");
  const double batch = reporter.Median("BM_Batch");
  const double header = reporter.Median("BM_HeaderSize");
  const double decode = reporter.Median("BM_WholeDecode");
  bench::PrintRatio("24 photographs added scaled by the batch / 24 whole decodes one after another (real time)",
                    decodes > 0 && batch > 0 ? batch / decodes : -1, "at most 0.65");
  char stall[160];
  std::snprintf(stall, sizeof stall, "longest stall of the event loop during that batch, ms (one whole decode: %.0f ms)",
                decode);
  std::sort(stallsMs.begin(), stallsMs.end());
  bench::PrintRatio(stall, batch > 0 && !stallsMs.empty() ? stallsMs[stallsMs.size() / 2] : -1, "at most 100");
  bench::PrintRatio("size of a 24 MP JPEG from its header / its whole decode (real time)",
                    header > 0 && decode > 0 ? header / decode : -1, "at most 0.01");
  benchmark::Shutdown();
  return 0;
}
