// The journal as the stage meets it: a command of the game (a tile uncovered and taken back) run with
// the journal recording it, against the same command without the journal, in the stage's thread; and
// the lag from the command to its commit on disk (WAL, synchronous=FULL), one command at a time as play
// gives them. The database lies in a folder under the working directory: a real disk, where every commit
// waits for its fsync (a tmpfs would hide that).
//
// Reading the result: the lines that start with "=" at the end give each figure beside its goal.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/bench_support.h"
#include "game/game.h"
#include "journal/command_codec.h"
#include "journal/journal.h"

namespace {

QTemporaryDir* folder = nullptr;

const QStringList kEntries = {QStringLiteral("Adam (jpg)"), QStringLiteral("Beáta (png)"), QStringLiteral("Cyril (jpg)")};

// A game in scoring play, and the journal (when used) recording every command it completes.
struct Evening {
  explicit Evening(bool journaled) : game([](int) { return 0; }) {
    if (journaled) {
      journal = std::make_unique<journal::Journal>(folder->filePath(QStringLiteral("portrix.sqlite")));
      if (journal->Open().availability != journal::Availability::Kept) return;
      QObject::connect(&game, &game::Game::Completed, [this](const game::Command& command) {
        if (journal::Journaled(command)) journal->Record(journal::Encode(command));
      });
      journal->BeginGame(journal::GameStart{QStringLiteral("/fotky"), QStringLiteral("/fotky/Hra.pxg"), kEntries,
                                            QByteArray(64, 'a'), journal::Mode::Scoring, {QStringLiteral("Eva")}});
    }
    game.Run(game::Command::OpenForScoring(QStringLiteral("/fotky/Hra.pxg"), kEntries));
    game.Run(game::Command::AddPlayer(QStringLiteral("Eva")));
    game.Run(game::Command::StartPlay());
  }
  ~Evening() {
    if (journal) journal->WaitUntilWritten(600000);
  }
  game::Game game;
  std::unique_ptr<journal::Journal> journal;
};

// Two commands per iteration: a tile and its undo.
void BM_Command(benchmark::State& state) {
  Evening evening(state.range(0) == 1);
  if (state.range(0) == 1 && !evening.journal->Writing()) state.SkipWithError("the journal is not kept");
  for (auto _ : state) {
    evening.game.Run(game::Command::Uncover(44));
    evening.game.Run(game::Command::Undo());
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

// One command, then waiting until the journal confirms it as written.
void BM_LagToDisk(benchmark::State& state) {
  Evening evening(true);
  if (!evening.journal->Writing()) state.SkipWithError("the journal is not kept");
  double longest = 0;
  int tile = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    evening.game.Run(tile++ % 2 == 0 ? game::Command::Uncover(44) : game::Command::Undo());
    const qint64 seq = evening.journal->LastWritten().seq + 1;
    while (evening.journal->LastWritten().seq < seq) evening.journal->WaitUntilWritten(1000);
    longest = std::max(longest, clock.nsecsElapsed() / 1e6);
  }
  state.counters["longest_ms"] = longest;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir here(QDir::currentPath() + QStringLiteral("/journal-bench-XXXXXX"));
  folder = &here;
  // Fixed counts: every command with the journal becomes a commit with its fsync, finished before the
  // next repetition starts.
  benchmark::RegisterBenchmark("BM_Command", BM_Command)
      ->Arg(0)
      ->Arg(1)
      ->Iterations(500)
      ->Repetitions(5)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_LagToDisk", BM_LagToDisk)
      ->Iterations(200)
      ->Repetitions(5)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double without = reporter.Median("BM_Command/0");
  const double with = reporter.Median("BM_Command/1");
  bench::PrintRatio("a command with the journal / without", without > 0 && with >= 0 ? with / without : -1,
                    "informative; the next line holds the limit");
  // Two commands per iteration; the stage may spend at most 1 ms on each.
  bench::PrintRatio("the stage's time per command with the journal / 1 ms", with >= 0 ? with / 2 : -1, "at most 1");
  const double lag = reporter.Median("BM_LagToDisk");
  bench::PrintRatio("a command's median lag to disk / 100 ms", lag >= 0 ? lag / 100 : -1, "at most 1");
  const auto longest = reporter.counters.find("BM_LagToDisk");
  if (longest != reporter.counters.end())
    bench::PrintRatio("a command's longest lag to disk (last repetition) / 100 ms", longest->second["longest_ms"] / 100,
                      "at most 1");
  return 0;
}
