/*
 * Carries out the user's steps for the play tests on the real window and reads back what it shows.
 * Each step that opens a modal window first queues its answer on the single ModalDriver, then
 * triggers the command, then calls Done() to check the answer ran. Pictures get a size per entry
 * recorded in sizes_, so EntryOnScreen can name the shown entry from the picture's size alone.
 * Tile, banner and panel checks read widget visibility, while SetCovered writes the game state
 * through Restore.
 */
#include "tests/play/play_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "data/game_file.h"
#include "game/game.h"
#include "kit/application.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/text.h"
#include "play/Main_Form.h"

namespace play_testing {

void PlayTest::SetUp() {
  ProgramTest::SetUp();
  driver_ = std::make_unique<ModalDriver>();
  // Lets the window settle at its maximised size before anything is measured.
  testing_support::Wait(50);
}

void PlayTest::TearDown() {
  // Checked before the driver is destroyed, so an answer never used fails the test with this
  // reason.
  driver_->ExpectAllAnswered("by the end of the test");
  driver_.reset();
  ProgramTest::TearDown();
}

void PlayTest::Open(QAction* command, const QString& path, ModalDriver::Answer then) {
  // Answers are queued before the trigger, since the dialog it opens is modal and must find its
  // answer already waiting.
  Expect(testing_support::ChooseFile(path));
  if (then) Expect(std::move(then));
  command->trigger();
  Done();
}

QString PlayTest::GameWithPictures(const QString& name, const QStringList& entries) {
  for (const QString& entry : entries) {
    // Sizes grow with the number already recorded: the first entry gets 40x30, the second 50x35
    // and the third 60x40, also across several games of one test.
    const QSize size(40 + 10 * int(sizes_.size()), 30 + 5 * int(sizes_.size()));
    sizes_.insert(entry, size);
    WritePicture(kit::ToQ(EntryFileName(kit::ToStd(entry))), size.width(), size.height());
  }
  return WriteGame(name, entries);
}

QString PlayTest::EntryOnScreen() const {
  const QSize size = Main->Image1->Picture().size();
  // Returns the first entry whose size matches; with no match it returns an empty string.
  for (auto it = sizes_.cbegin(); it != sizes_.cend(); ++it)
    if (it.value() == size) return it.key();
  return {};
}

void PlayTest::AddPlayer(const QString& name) {
  Expect(testing_support::TypeAndClick(QStringLiteral("Edit1"), name, QStringLiteral("OKBtn")));
  Click(Main->Button3);
  Done();
}

void PlayTest::StartScoring(const QString& game, const QStringList& players) {
  Open(Main->Bodovanie1, game);
  for (const QString& player : players) AddPlayer(player);
  Click(Main->Button5);
  Done();
}

void PlayTest::Click(QWidget* control) {
  ASSERT_NE(control, nullptr);
  QTest::mouseClick(control, Qt::LeftButton);
}

void PlayTest::ClickItem(kit::ListBox* list, const QString& text) {
  const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << "no item " << text.toStdString();
  // Scrolling first puts the item's rectangle inside the viewport, so the click lands on it.
  list->scrollToItem(items.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

void PlayTest::ClickTile(int row, int column) {
  kit::Panel* tile = Tile(row, column);
  // A tile is covered while its panel is visible, so only covered tiles can be clicked.
  ASSERT_TRUE(kit::Visible(tile)) << "tile " << row << "," << column << " is not covered";
  Click(tile);
}

void PlayTest::SetCovered(const std::function<bool(int row, int column)>& covered) {
  game::State state = Main->Game->Now();
  for (int tile = 0; tile < game::kTiles; ++tile) state.covered[tile] = covered(game::RowOf(tile), game::ColumnOf(tile));
  Main->Game->Restore(state);
}

void PlayTest::WaitBannerDown() { EXPECT_TRUE(QTest::qWaitFor([] { return !kit::Visible(Main->PanelText); }, 5000)); }

bool PlayTest::BannerUp() const { return kit::Visible(Main->PanelText); }

QString PlayTest::BannerText() const { return Main->LabelText->text(); }

int PlayTest::CoveredTiles() const {
  int covered = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) covered += kit::Visible(Tile(r, c));
  return covered;
}

QString PlayTest::VisiblePanels() const {
  QString panels;
  if (kit::Visible(Main->Panel1)) panels += u'1';
  if (kit::Visible(Main->Panel2)) panels += u'2';
  if (kit::Visible(Main->Panel3)) panels += u'3';
  return panels;
}


}  // namespace play_testing
