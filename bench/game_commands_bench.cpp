// One command on the game model alone (a tile, a wrong guess), against drawing the stage once in the
// whole program, in a game of 1 000 entries and eight players: the rules cost microseconds, a small
// part of what showing their result costs.
//
// Reading the result: the lines that start with "=" at the end give the ratios beside their goals.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "data/game_file.h"
#include "game/game.h"
#include "play/Main_Form.h"

namespace {

using game::Command;

QStringList Entries() {
  QStringList entries;
  for (int i = 1; i <= 1000; ++i) entries << QStringLiteral("Osoba %1 (png)").arg(i);
  return entries;
}

// The game file that the games here open: written into the photo folder, as the journal reads what it
// records.
QString gameFile;

void WriteGame() {
  std::vector<std::string> lines;
  for (const QString& entry : Entries()) lines.push_back(entry.toStdString());
  QDir().mkpath(QString::fromStdString(PhotoFolder));
  gameFile = QString::fromStdString(PhotoFolder + "/hra.pxg");
  WriteGameFile(gameFile.toStdString(), lines);
}

// Scoring play of 1 000 entries and eight players; every picture counts as shown.
void StartPlay(game::Game& game) {
  game.Run(Command::OpenForScoring(gameFile, Entries()));
  for (int i = 1; i <= 8; ++i) game.Run(Command::AddPlayer(QStringLiteral("Hráč %1").arg(i)));
  game.Run(Command::StartPlay());
}

// A tile uncovered and taken back: two commands.
void BM_ModelTileAndUndo(benchmark::State& state) {
  game::Game game([](int count) { return count / 2; });
  StartPlay(game);
  for (auto _ : state) {
    game.Run(Command::Uncover(44));
    game.Run(Command::Undo());
  }
}

// A wrong guess and its undo: two commands.
void BM_ModelWrongGuessAndUndo(benchmark::State& state) {
  game::Game game([](int count) { return count / 2; });
  StartPlay(game);
  const int wrong = game.Now().guesses.indexOf(game.Now().entry) == 0 ? 1 : 0;
  game.Run(Command::SelectGuess(wrong));
  for (auto _ : state) {
    game.Run(Command::Guess());
    game.Run(Command::Undo());
  }
}

// The stage drawn once from the state, as after every command.
void BM_StageDrawn(benchmark::State& state) {
  game::State now = Main->Game->Now();
  for (auto _ : state) {
    now.covered[44] = !now.covered[44];
    Main->Game->Restore(now);
  }
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir folder;
  // Settings and the journal of games of its own: never the user's.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
  QDir::setCurrent(folder.path());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  app::Start();
  // The stage's game without picture files: every picture counts as shown, since drawing the state does
  // not look at the picture.
  Main->Game->SetLoader([](const QString&, game::Mode) { return game::PictureLoad{}; });
  WriteGame();
  StartPlay(*Main->Game);
  benchmark::RegisterBenchmark("BM_ModelTileAndUndo", BM_ModelTileAndUndo)->Repetitions(5)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ModelWrongGuessAndUndo", BM_ModelWrongGuessAndUndo)
      ->Repetitions(5)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_StageDrawn", BM_StageDrawn)->Repetitions(5)->Unit(benchmark::kMicrosecond);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double drawn = reporter.Median("BM_StageDrawn");
  const double tile = reporter.Median("BM_ModelTileAndUndo") / 2;
  const double guess = reporter.Median("BM_ModelWrongGuessAndUndo") / 2;
  bench::PrintRatio("game: one command (a tile) / the stage drawn once", drawn > 0 && tile >= 0 ? tile / drawn : -1,
                    "<= 0.1");
  bench::PrintRatio("game: one command (a wrong guess) / the stage drawn once",
                    drawn > 0 && guess >= 0 ? guess / drawn : -1, "<= 0.1");
  app::Stop();
  return 0;
}
