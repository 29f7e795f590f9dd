/*
 * Makes the benchmarks' shared input and collects their results. Photograph fills an RGB buffer
 * from fixed sines and seeded noise, then encodes it once as baseline and once as progressive
 * JPEG, keeping both for every later call. TimeWholeDecode decodes such a file on each iteration.
 * MedianReporter, passed to RunSpecifiedBenchmarks, keeps medians and counters that Median and
 * PrintRatio turn into summary lines after the runs.
 */
#include "bench/bench_support.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <jpeglib.h>

#include "picture/jpeg_decoder.h"
#include "tests/support/jpeg_writer.h"

namespace bench {
namespace {

std::vector<JSAMPLE> Samples() {
  std::vector<JSAMPLE> rgb(size_t(kPhotoWidth) * kPhotoHeight * 3);
  quint32 state = 1;
  for (int y = 0; y < kPhotoHeight; ++y) {
    for (int x = 0; x < kPhotoWidth; ++x) {
      // Linear congruential step from a fixed seed, so every run yields the same picture; the top
      // four bits give noise from -8 to 7.
      state = state * 1664525u + 1013904223u;
      const int noise = int(state >> 28) - 8;
      const double u = x / 300.0, v = y / 200.0;
      JSAMPLE* p = &rgb[(size_t(y) * kPhotoWidth + x) * 3];
      // Clamping keeps bright spots in range: 128 + 90 + 7 = 225 stays, while a sum above 255
      // becomes 255.
      p[0] = JSAMPLE(std::clamp(int(128 + 90 * std::sin(u) * std::cos(v)) + noise, 0, 255));
      p[1] = JSAMPLE(std::clamp(int(128 + 80 * std::sin(u + v)) + noise, 0, 255));
      p[2] = JSAMPLE(std::clamp(int(100 + 60 * std::cos(u * 0.7 - v)) + noise, 0, 255));
    }
  }
  return rgb;
}

}  // namespace

const QByteArray& Photograph(bool progressive) {
  // The static lambda runs once, on the first call, and encodes both kinds together.
  static const std::array<QByteArray, 2> files = [] {
    const std::vector<JSAMPLE> rgb = Samples();
    // Wraps the samples without a copy; the writer then reads the rows as they are.
    const QImage image(rgb.data(), kPhotoWidth, kPhotoHeight, kPhotoWidth * 3, QImage::Format_RGB888);
    const auto encode = [&](bool steps) {
      return EncodeJpeg(image, JpegColour::Rgb, 90, [steps](jpeg_compress_struct& cinfo) {
        if (steps) jpeg_simple_progression(&cinfo);
      });
    };
    return std::array<QByteArray, 2>{encode(false), encode(true)};
  }();
  return files[progressive ? 1 : 0];
}

void TimeWholeDecode(benchmark::State& state, const QByteArray& file) {
  for (auto _ : state) {
    QString cause;
    QImage image = picture::DecodeJpeg(file, &cause);
    if (image.isNull()) state.SkipWithError(qPrintable(cause));
    benchmark::DoNotOptimize(image.constBits());
  }
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Failed runs store no median, so Median later returns -1 for them.
    if (run.error_occurred) continue;
    const std::string& args = run.run_name.args;
    const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
      // A benchmark registered with UseRealTime carries a time type in its name, so real time is
      // taken.
      const double time = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      // Converts to milliseconds: 500 µs × 1e3 / 1e6 = 0.5 ms.
      medians[name] = time * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                      benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    // Each iteration run overwrites the counters, so the last repetition's values remain.
    if (run.run_type == Run::RT_Iteration)
      for (const auto& [counter, value] : run.counters) counters[name][counter] = value;
  }
  ConsoleReporter::ReportRuns(runs);
}

double MedianReporter::Median(const std::string& name) const {
  const auto found = medians.find(name);
  return found == medians.end() ? -1 : found->second;
}

void PrintRatio(const std::string& what, double ratio, const std::string& goal) {
  if (ratio < 0) {
    std::printf("= %s: not measured (a side did not run or failed)\n", what.c_str());
  } else {
    std::printf("= %s: %.3f (goal: %s)\n", what.c_str(), ratio, goal.c_str());
  }
}

}  // namespace bench
