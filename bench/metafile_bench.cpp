// Our metafile player against QPainter drawing the same shapes directly, in the same run: an EMF of
// 20 000 filled polygons, each with its own brush, and 2 000 runs of text, on an 800 x 600 picture.
//
// Reading the result: the last line prints our median CPU time divided by the direct drawing's; the goal is
// at most 2. The player's own cost is the parsing, the object table and mapping each shape to the picture.
#include <QGuiApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "picture/metafile.h"
#include "tests/support/metafile_writer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kPolygons = 20000, kTexts = 2000, kCorners = 5;

struct Shape {
  QPolygon polygon;
  QRgb colour;
};

struct Run {
  QPoint at;
  QString text;
};

std::vector<Shape> shapes;
std::vector<Run> runs;
QByteArray emf;

void MakeScene() {
  quint32 state = 7;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return int((state >> 8) % quint32(range));
  };
  for (int i = 0; i < kPolygons; ++i) {
    const QPoint centre(next(kWidth), next(kHeight));
    QPolygon polygon;
    for (int k = 0; k < kCorners; ++k) polygon << centre + QPoint(next(61) - 30, next(61) - 30);
    shapes.push_back({polygon, qRgb(next(256), next(256), next(256))});
  }
  for (int i = 0; i < kTexts; ++i) runs.push_back({QPoint(next(kWidth), next(kHeight)), QStringLiteral("Hádaj %1").arg(i)});

  EmfWriter writer({kWidth, kHeight}, 4);
  writer.Add(38, {1, 0, 0, 0, 0}).Add(37, {1});  // CREATEPEN one pixel black, selected
  writer.Add(18, {1});                             // SETBKMODE transparent
  QByteArray font = Dwords({-14, 0, 0, 0, 400, 0, 0});
  for (char16_t c : std::u16string(u"Arial")) font += Words({c});
  writer.AddRaw(82, Dwords({3}) + font + QByteArray(54, '\0')).Add(37, {3});
  for (const Shape& s : shapes) {
    const QRgb c = s.colour;
    writer.Add(39, {2, 0, qRed(c) | qGreen(c) << 8 | qBlue(c) << 16, 0}).Add(37, {2});
    QByteArray points = Dwords({0, 0, 0, 0, kCorners});
    for (const QPoint& p : s.polygon) points += Words({p.x(), p.y()});
    writer.AddRaw(86, points).Add(40, {2});  // POLYGON16, DELETEOBJECT
  }
  for (const Run& r : runs) {
    const qsizetype n = r.text.size();
    QByteArray text;
    for (QChar c : r.text) text += Words({c.unicode()});
    writer.AddRaw(84, Dwords({0, 0, 0, 0, 1, 0, 0, r.at.x(), r.at.y(), n, 8 + 68, 0, 0, 0, 0, 0, 0}) + text);
  }
  emf = writer.Bytes();
}

void BM_Player(benchmark::State& state) {
  for (auto _ : state) {
    QString cause;
    const QImage image = picture::DecodeMetafile(emf, picture::MetafileFormat::Emf, &cause);
    if (image.isNull()) state.SkipWithError(qPrintable(cause));
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_DirectQPainter(benchmark::State& state) {
  for (auto _ : state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);  // as the player draws shapes
      painter.setPen(QPen(Qt::black, 1));
      for (const Shape& s : shapes) {
        painter.setBrush(QColor(s.colour));
        painter.drawPolygon(s.polygon);
      }
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(14);
      painter.setFont(font);
      const int ascent = painter.fontMetrics().ascent();
      for (const Run& r : runs) painter.drawText(r.at + QPoint(0, ascent), r.text);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(BM_Player)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DirectQPainter)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need the GUI application
  benchmark::Initialize(&argc, argv);
  MakeScene();
  std::printf("EMF of %d polygons and %d text runs: %lld bytes\n", kPolygons, kTexts, static_cast<long long>(emf.size()));
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Median("BM_Player"), direct = reporter.Median("BM_DirectQPainter");
  bench::PrintRatio("metafile player / the same shapes drawn directly with QPainter (CPU time)",
                    ours > 0 && direct > 0 ? ours / direct : -1, "at most 2");
  benchmark::Shutdown();
  return 0;
}
