// Our JPEG decoding (libjpeg-turbo called directly) against Qt's JPEG plugin, on a 6000 x 4000
// photograph-like picture, baseline and progressive, generated once at start.
//
// Reading the result: the last lines print, for each kind of file, Qt's median CPU time divided by
// ours; above 1 ours is faster. Where Qt's plugin links the same libjpeg-turbo as we do (Debian 12:
// libqjpeg.so uses the system's libjpeg.so.62, turbo 2.1.5) both do the same work and about 1.0 to
// 1.2 was measured; clearly below 1 means our decoding has picked up a cost that Qt's has not.
#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "kit/jpeg_decoder.h"
#include "tests/support/jpeg_writer.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Smooth shapes with a little sensor-like noise, so that the file is about as large as a camera's.
std::vector<JSAMPLE> Photograph() {
  std::vector<JSAMPLE> rgb(size_t(kWidth) * kHeight * 3);
  quint32 state = 1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      state = state * 1664525u + 1013904223u;
      const int noise = int(state >> 28) - 8;
      const double u = x / 300.0, v = y / 200.0;
      JSAMPLE* p = &rgb[(size_t(y) * kWidth + x) * 3];
      p[0] = JSAMPLE(std::clamp(int(128 + 90 * std::sin(u) * std::cos(v)) + noise, 0, 255));
      p[1] = JSAMPLE(std::clamp(int(128 + 80 * std::sin(u + v)) + noise, 0, 255));
      p[2] = JSAMPLE(std::clamp(int(100 + 60 * std::cos(u * 0.7 - v)) + noise, 0, 255));
    }
  }
  return rgb;
}

QByteArray Encode(const std::vector<JSAMPLE>& rgb, bool progressive) {
  // Wraps the samples without a copy; the writer then reads the rows as they are.
  const QImage image(rgb.data(), kWidth, kHeight, kWidth * 3, QImage::Format_RGB888);
  return EncodeJpeg(image, JpegColour::Rgb, 90, [progressive](jpeg_compress_struct& cinfo) {
    if (progressive) jpeg_simple_progression(&cinfo);
  });
}

QByteArray files[2];  // baseline, progressive
const char* const kKinds[2] = {"baseline", "progressive"};

void BM_OurDecoder(benchmark::State& state) {
  const QByteArray& file = files[state.range(0)];
  for (auto _ : state) {
    QString cause;
    QImage image = kit::DecodeJpeg(file, &cause);
    if (image.isNull()) state.SkipWithError(qPrintable(cause));
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel(kKinds[state.range(0)]);
}

void BM_QtReader(benchmark::State& state) {
  if (!QImageReader::supportedImageFormats().contains("jpeg")) {
    state.SkipWithError("Qt's JPEG plugin (imageformats/libqjpeg.so) is not installed");
    return;
  }
  const QByteArray& file = files[state.range(0)];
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

// Collects the median CPU time of every benchmark, so that main() can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // Qt finds its image plugins through the application
  benchmark::Initialize(&argc, argv);
  const std::vector<JSAMPLE> photograph = Photograph();
  files[0] = Encode(photograph, false);
  files[1] = Encode(photograph, true);
  std::printf("%d x %d pixels: baseline %lld bytes, progressive %lld bytes\n", kWidth, kHeight,
              static_cast<long long>(files[0].size()), static_cast<long long>(files[1].size()));

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int kind = 0; kind < 2; ++kind) {
    const std::string arg = std::to_string(kind);
    const auto ours = reporter.medians.find("BM_OurDecoder/" + arg);
    const auto qt = reporter.medians.find("BM_QtReader/" + arg);
    if (ours == reporter.medians.end() || qt == reporter.medians.end()) {
      std::printf("%s: no ratio (a side did not run or failed)\n", kKinds[kind]);
      continue;
    }
    std::printf("%s: Qt's reader / ours = %.2f (median CPU time; above 1 ours is faster)\n", kKinds[kind],
                qt->second / ours->second);
  }
  benchmark::Shutdown();
  return 0;
}
