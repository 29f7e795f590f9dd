// The first picture of a game in the whole program, from the game chosen in the open dialog to the
// picture painted on the stage, on a 24-megapixel baseline photograph in presenter mode on a 1024 x 768
// screen: against a whole libjpeg-turbo decode of the same file in the same run, and beside the loader
// alone decoding the same part, which shows what the way to the screen adds to the decode.
//
// Reading the result: the lines that start with "=" at the end give the ratios beside their goals.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "data/game_file.h"
#include "kit/picture_box.h"
#include "picture/loader.h"
#include "play/Main_Form.h"

namespace {

// Two entries, so that the picture read ahead while the first is shown is never the first one.
const std::vector<std::string> kEntries = {"Osoba A (jpg)", "Osoba B (jpg)"};
// How long the host takes between two games: the picture read ahead is ready by then.
constexpr int kBetweenGamesMs = 1500;

QString gameFile;

// Tells when the stage has been painted: the picture under its tiles, which cover it whole, so that
// the tiles are what is painted.
class PaintSeen : public QObject {
public:
  bool seen = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == Main)
      seen = true;
    return false;
  }
};

void WriteGame() {
  QDir().mkpath(QString::fromStdString(PhotoFolder));
  for (const std::string& entry : kEntries) {
    QFile file(QString::fromStdString(PhotoFolder + "/" + EntryFileName(entry)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bench::Photograph(false)) < 0) std::abort();
  }
  gameFile = QString::fromStdString(PhotoFolder + "/Fotky.pxg");
  WriteGameFile(gameFile.toStdString(), kEntries);
}

void BM_WholeDecode(benchmark::State& state) { bench::TimeWholeDecode(state, bench::Photograph(false)); }

// The loader alone, on the part of the picture that the stage's picture area shows.
void BM_LoaderAlone(benchmark::State& state) {
  const QString path = QString::fromStdString(PhotoFolder + "/" + EntryFileName(kEntries.front()));
  const QSize area = Main->Image1->size();
  for (auto _ : state) benchmark::DoNotOptimize(picture::LoadVisiblePicture(path, area).pixels.constBits());
  state.SetLabel(std::to_string(area.width()) + "x" + std::to_string(area.height()));
}

// What the open dialog's choice sets off: the game opened in presenter mode, its first picture loaded,
// placed and covered, the game recorded, the stage drawn, and the picture area painted.
void BM_DialogToScreen(benchmark::State& state) {
  PaintSeen paint;
  qApp->installEventFilter(&paint);
  for (auto _ : state) {
    state.PauseTiming();
    QThread::msleep(kBetweenGamesMs);
    QApplication::processEvents();
    paint.seen = false;
    state.ResumeTiming();
    Main->OpenGiven(gameFile);
    QElapsedTimer waited;
    waited.start();
    while (!paint.seen && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!paint.seen) {
      state.SkipWithError("the stage was never painted");
      break;
    }
  }
  qApp->removeEventFilter(&paint);
  state.SetLabel(std::to_string(Main->Image1->width()) + "x" + std::to_string(Main->Image1->height()));
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir folder;
  // One screen of 1024 x 768, the smallest the game is played on.
  const QString screens = folder.filePath(QStringLiteral("screens.json"));
  {
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "Projektor", "x": 0, "y": 0, "width": 1024, "height": 768}]})") < 0)
      std::abort();
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
  // Settings and the journal of games of its own: never the user's.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
  QDir::setCurrent(folder.path());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  app::Start();
  WriteGame();
  // Five repetitions for a median, in real time: the stage's way to the screen waits on nothing, but the
  // journal's writer and the next picture's reader run on threads of their own meanwhile.
  benchmark::RegisterBenchmark("BM_WholeDecode", BM_WholeDecode)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_LoaderAlone", BM_LoaderAlone)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_DialogToScreen", BM_DialogToScreen)
      ->Repetitions(5)
      ->Iterations(3)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double whole = reporter.Median("BM_WholeDecode");
  const double loader = reporter.Median("BM_LoaderAlone");
  const double screen = reporter.Median("BM_DialogToScreen");
  bench::PrintRatio("first picture from the dialog to the screen / whole decode, baseline in a 1024x768 screen's "
                    "presenter game (" + std::to_string(screen) + " ms)",
                    whole > 0 && screen >= 0 ? screen / whole : -1, "at most 0.5");
  bench::PrintRatio("of it the loader alone / whole decode (" + std::to_string(loader) + " ms)",
                    whole > 0 && loader >= 0 ? loader / whole : -1, "the decode's share");
  app::Stop();
  benchmark::Shutdown();
  return 0;
}
