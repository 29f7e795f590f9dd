// A tile uncovered with the sounds on against the same with them off, in the whole program: playing
// never waits for the sound device, so both take the same time, also on a machine without a sound server
// (as CI) where every sound fails inside Qt Multimedia.
//
// Reading the result: the line that starts with "=" at the end gives the ratio beside its goal.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "game/game.h"
#include "kit/panel.h"
#include "play/Main_Form.h"
#include "play/sounds.h"

namespace {

// Uncovering one tile as its click does; the tile is covered again for the next round of the loop.
void BM_TileUncovered(benchmark::State& state) {
  Main->Sound->SetOn(state.range(0) == 1);
  kit::Panel* tile = Tile(5, 5);
  for (auto _ : state) {
    state.PauseTiming();
    game::State covered = Main->Game->Now();
    covered.covered[game::TileOf(5, 5)] = true;
    Main->Game->Restore(covered);
    state.ResumeTiming();
    Main->PanelClick(tile);
  }
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's settings and photo folder stay in a folder of this run.
  QTemporaryDir folder;
  // Settings and the journal of games of its own: never the user's.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
  QDir::setCurrent(folder.path());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  app::Start();
  benchmark::RegisterBenchmark("BM_TileUncovered", BM_TileUncovered)
      ->Arg(0)
      ->Arg(1)
      ->Repetitions(5)
      ->Unit(benchmark::kMicrosecond);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double off = reporter.Median("BM_TileUncovered/0"), on = reporter.Median("BM_TileUncovered/1");
  bench::PrintRatio("a tile uncovered with sounds on / off", off > 0 && on >= 0 ? on / off : -1, "at most 1.1");
  app::Stop();
  return 0;
}
