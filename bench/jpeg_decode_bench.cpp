// Our JPEG decoding (libjpeg-turbo called directly) against Qt's JPEG plugin, on a 6000 x 4000
// photograph-like picture, baseline and progressive.
//
// Reading the result: the last lines print, for each kind of file, Qt's median CPU time divided by
// ours; above 1 ours is faster. Where Qt's plugin links the same libjpeg-turbo as we do (Debian 12:
// libqjpeg.so uses the system's libjpeg.so.62, turbo 2.1.5) both do the same work and about 1.0 to
// 1.2 was measured; clearly below 1 means our decoding has picked up a cost that Qt's has not.
#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"

namespace {

const char* const kKinds[2] = {"baseline", "progressive"};

void BM_OurDecoder(benchmark::State& state) {
  const QByteArray& file = bench::Photograph(state.range(0) == 1);
  bench::TimeWholeDecode(state, file);
  state.SetLabel(kKinds[state.range(0)]);
}

void BM_QtReader(benchmark::State& state) {
  if (!QImageReader::supportedImageFormats().contains("jpeg")) {
    state.SkipWithError("Qt's JPEG plugin (imageformats/libqjpeg.so) is not installed");
    return;
  }
  const QByteArray& file = bench::Photograph(state.range(0) == 1);
  for (auto _ : state) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    QImage image = reader.read();
    if (image.isNull()) state.SkipWithError(qPrintable(reader.errorString()));
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel(kKinds[state.range(0)]);
}

BENCHMARK(BM_OurDecoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_QtReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // Qt finds its image plugins through the application
  benchmark::Initialize(&argc, argv);
  std::printf("%d x %d pixels: baseline %lld bytes, progressive %lld bytes\n", bench::kPhotoWidth,
              bench::kPhotoHeight, static_cast<long long>(bench::Photograph(false).size()),
              static_cast<long long>(bench::Photograph(true).size()));

  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int kind = 0; kind < 2; ++kind) {
    const std::string arg = std::to_string(kind);
    const double ours = reporter.Median("BM_OurDecoder/" + arg), qt = reporter.Median("BM_QtReader/" + arg);
    bench::PrintRatio(std::string("whole decode, ") + kKinds[kind] + ", Qt's reader / ours (CPU time)",
                      ours > 0 && qt > 0 ? qt / ours : -1, "about 1; clearly below 1 means ours picked up a cost");
  }
  benchmark::Shutdown();
  return 0;
}
