#pragma once
// What the benchmark programs share: a camera-sized photograph to decode, and a reporter that keeps the
// median of every benchmark so that a program can print its ratios last.
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

inline constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

// A 6000 x 4000 JPEG of smooth shapes with a little sensor-like noise, about as large as a camera's, at
// quality 90, baseline or progressive. Made once and kept.
const QByteArray& Photograph(bool progressive);

// The reference of the picture benchmarks: times a whole decode of the JPEG file by libjpeg-turbo, as
// the loader calls it, from memory.
void TimeWholeDecode(benchmark::State& state, const QByteArray& file);

// Collects the median time of every benchmark (real time where the benchmark asks for it, else CPU time)
// under "function/args" (or "function" alone), and every counter of its last run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // The median in milliseconds, or a negative number when the benchmark did not run or failed.
  double Median(const std::string& name) const;
  std::map<std::string, double> medians;
  std::map<std::string, std::map<std::string, double>> counters;
};

// Prints one line of the summary that scripts/bench gathers at the end of all output.
void PrintRatio(const std::string& what, double ratio, const std::string& goal);

}  // namespace bench
