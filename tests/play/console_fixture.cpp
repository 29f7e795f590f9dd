#include "tests/play/console_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "data/game_file.h"
#include "kit/panel.h"
#include "kit/settings.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "play/console_preview.h"

namespace play_testing {

void ConsoleTest::SetUp() {
  // Settings outlive the program between the tests of one process.
  kit::Settings().clear();
  PlayTest::SetUp();
}

TKonzola* ConsoleTest::Console() { return Main->Konzola; }

void ConsoleTest::PressF5() {
  // The shortcut works in the active window, as the host's key does.
  Main->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(Main));
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused ? focused : Main, Qt::Key_F5);
}

QString ConsoleTest::RedGame(const QString& name, const QStringList& entries) {
  for (const QString& entry : entries) {
    const QSize size(2000 + 10 * int(sizes_.size()), 2000);
    sizes_.insert(entry, size);
    WritePicture(kit::ToQ(EntryFileName(kit::ToStd(entry))), size.width(), size.height(), Qt::red);
  }
  return WriteGame(name, entries);
}

void ConsoleTest::CheckShowAnswer() {
  QCheckBox* box = Console()->KonzolaUkazat;
  if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
  ASSERT_TRUE(box->isChecked());
}

QStringList ConsoleTest::Scores() {
  if (!Console()->KonzolaSkore->isVisible()) return {};
  QTextDocument document;
  document.setHtml(Console()->KonzolaSkore->text());
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::NextBlock);
  const QTextTable* table = cursor.currentTable();
  if (!table) return {QStringLiteral("no table")};
  const auto cell = [table](int row, int column) {
    return table->cellAt(row, column).firstCursorPosition().block().text();
  };
  QStringList lines;
  // The marker column, empty for the players not on turn, then the name and the score.
  for (int row = 0; row < table->rows(); ++row)
    lines << (cell(row, 0).isEmpty() ? QString() : cell(row, 0) + u' ') + cell(row, 1) + u' ' + cell(row, 2);
  return lines;
}

namespace {

// How a red picture shows under a tile of the console: '.' clear, '#' covered so that the picture shows
// through, 'o' opaque grey, '?' anything else.
QChar Classify(QColor seen) {
  if (seen.red() > 240 && seen.green() < 15 && seen.blue() < 15) return u'.';
  if (qAbs(seen.red() - seen.green()) < 8 && qAbs(seen.green() - seen.blue()) < 8) return u'o';
  if (seen.red() > seen.green() + 40 && seen.green() > 40) return u'#';
  return u'?';
}

}  // namespace

QString ConsoleTest::TilesSeen() {
  const QImage shot = Console()->KonzolaNahlad->grab().toImage();
  QString tiles;
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const QRect place = Console()->KonzolaNahlad->TileRect(r, c);
      if (place.isEmpty()) return QStringLiteral("nothing drawn");
      // A quarter in from the corner: clear of the edge and of the caption.
      tiles += Classify(shot.pixelColor(place.left() + place.width() / 4, place.top() + place.height() / 4));
    }
  }
  return tiles;
}

QString ConsoleTest::StageTiles() {
  QString tiles;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) tiles += kit::Visible(Tile(r, c)) ? u'#' : u'.';
  return tiles;
}

}  // namespace play_testing
