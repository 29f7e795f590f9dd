// The window "Výsledky hier" over a journal of 5 000 ended scoring games of four players each: opening it
// (the window made, the newest page of games read, the newest game's standings shown and its commands
// replayed for its facts) against reading the 5 000 rows of the list alone from the same journal.
//
// Reading the result: the line that starts with "=" at the end gives the ratio beside its goal.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "game/game.h"
#include "journal/command_codec.h"
#include "journal/journal.h"
#include "results/Vysledky_Form.h"
#include "results/games_model.h"

namespace {

constexpr int kGames = 5000;

journal::Journal* kept = nullptr;

// Ten rounds of the newest game played through the model and recorded, as the stage records them.
void RecordRounds(journal::Journal& journal, const journal::GameStart& start) {
  game::Game live([](int count) { return count - 1; });
  QObject::connect(&live, &game::Game::Completed, [&journal](const game::Command& command) {
    if (journal::Journaled(command)) journal.Record(journal::Encode(command));
  });
  live.Run(game::Command::OpenForScoring(start.gameFile, start.entries));
  for (const QString& player : start.players) live.Run(game::Command::AddPlayer(player));
  live.Run(game::Command::StartPlay());
  for (int round = 0; round < 10; ++round) {
    for (int tile = 0; tile < 8; ++tile) live.Run(game::Command::Uncover(tile * 11));
    live.Run(game::Command::SelectGuess(int(live.Now().guesses.indexOf(live.Now().entry))));
    live.Run(game::Command::Guess());
    live.Run(game::Command::GoOn());
  }
}

// Every game ended, with its standings stored as the end of a game stores them.
void FillJournal(journal::Journal& journal) {
  const QStringList players = {QStringLiteral("Ľubomír"), QStringLiteral("Mária"), QStringLiteral("Ján"),
                               QStringLiteral("Zuzana")};
  for (int g = 0; g < kGames; ++g) {
    journal::GameStart start;
    start.photoFolder = QStringLiteral("/fotky");
    start.gameFile = QStringLiteral("/fotky/Trieda %1.pxg").arg(g % 40);
    start.entries = QStringList{QStringLiteral("Anna (png)"), QStringLiteral("Peter (jpg)")};
    start.fileSha256 = QByteArray(64, 'a');
    start.players = players;
    const qint64 id = journal.BeginGame(start);
    if (g == kGames - 1) RecordRounds(journal, start);
    QList<journal::Standing> standings;
    for (int p = 0; p < players.size(); ++p) standings.append({players[p], 40 - 9 * p + g % 7, p + 1});
    journal.StoreStandings(id, standings);
    journal.Finish(id, journal::Outcome::Ended);
  }
  journal.WaitUntilWritten(600'000);
}

void BM_ReadRows(benchmark::State& state) {
  for (auto _ : state) {
    const QList<journal::GameSummary> rows = kept->Games(0, kGames, journal::Mode::Scoring);
    if (rows.size() != kGames) state.SkipWithError("the journal lacks games");
    benchmark::DoNotOptimize(rows.constData());
  }
}

void BM_OpenWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_unique<TVysledky>(kept);
    window->ShowWindow();
    QApplication::processEvents();
    if (window->Games->rowCount() == 0) state.SkipWithError("no games listed");
    if (!window->VysledkyFakty->text().contains(QStringLiteral("Obrázkov v hre: 10")))
      state.SkipWithError("the newest game's commands did not replay");
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A memory-backed folder where there is one: filling the journal then costs no disk flushes.
  QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/portrix-bench-XXXXXX")
                                                                 : QDir::tempPath() + "/portrix-bench-XXXXXX");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  journal::Journal journal(folder.filePath(QStringLiteral("portrix.sqlite")));
  if (journal.Open().availability != journal::Availability::Kept) {
    std::fprintf(stderr, "bench_results_window: the journal cannot be kept in %s\n", qPrintable(folder.path()));
    return 1;
  }
  FillJournal(journal);
  kept = &journal;
  // Real time: the journal's reads run on its writer thread.
  benchmark::RegisterBenchmark("BM_ReadRows", BM_ReadRows)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_OpenWindow", BM_OpenWindow)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double read = reporter.Median("BM_ReadRows"), open = reporter.Median("BM_OpenWindow");
  bench::PrintRatio("opening the results window over 5 000 games (" + std::to_string(open) + " ms) / reading their rows",
                    read > 0 && open >= 0 ? open / read : -1, "at most 1, and under 500 ms");
  return 0;
}
