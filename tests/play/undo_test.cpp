// Taking back and doing again the steps of a scoring round with Ctrl+Z and Ctrl+Y: tile clicks,
// guesses and passes, across the round's end, and the history that a new round or game forgets.
#include <QPushButton>
#include <QTest>
#include <functional>

#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::PlayTest;
using testing_support::AcceptMessage;

class UndoTest : public PlayTest {
protected:
  // Everything of the round a step may change, the picture included, as readable text.
  std::string Seen() const {
    QString seen = "tiles ";
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) seen += kit::Visible(Tile(r, c)) ? u'#' : u'.';
    seen += "\ntable";
    for (int row = 0; row < Main->Pole->RowCount(); ++row)
      seen += " | " + Main->Pole->Cell(0, row) + " " + Main->Pole->Cell(1, row);
    seen += QStringLiteral("\non turn %1 (%2)").arg(Main->Label2->text()).arg(Main->ListBox2->ItemIndex());
    seen += QStringLiteral("\nguess %1 %2, pass %3, go on %4")
                .arg(Main->ListBox1->ItemIndex())
                .arg(Main->Button1->isEnabled())
                .arg(Main->Button2->isEnabled())
                .arg(kit::Visible(Main->BtnDalej));
    seen += "\npicture " + CurrentEntry() + " on screen " + EntryOnScreen();
    return seen.toStdString();
  }
  // A key where the focus is, as the host presses it.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWidget* focused = Main->focusWidget();
    QTest::keyClick(focused ? focused : Main, key, modifiers);
  }
  static void Undo() { Press(Qt::Key_Z); }
  QString WrongEntry() const {
    for (const QString& entry : Main->ListBox1->Items())
      if (entry != CurrentEntry()) return entry;
    return {};
  }
  // Leaves only these tiles covered.
  static void LeaveOnlyTiles(const QList<QPoint>& tiles) {
    SetCovered([&tiles](int r, int c) { return tiles.contains(QPoint(r, c)); });
  }
};

// Each kind of step, taken back, must leave tiles, scores, turn, buttons and guess exactly as before
// it, with no banner and no message; taken back again it must reach the start of the round and stop
// there; done again it must have the first time's effect, the wrong guess's seven points included.
TEST_F(UndoTest, EachStepTakenBackAndDoneAgain) {
  const struct {
    const char* step;
    bool lastTiles;        // only the two tiles the round clicks are covered
    const char* select;    // "right" or "wrong" guess selected before the step, or none
    Qt::KeyboardModifiers redo;
    Qt::Key redoKey;
  } cases[] = {
      {"tile", false, nullptr, Qt::ControlModifier, Qt::Key_Y},
      {"wrong guess", false, "wrong", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
      {"right guess", false, "right", Qt::ControlModifier, Qt::Key_Y},
      {"pass", false, "wrong", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
      {"last tile", true, nullptr, Qt::ControlModifier, Qt::Key_Y},
  };
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    StartScoring(game, {"A", "B", "C"});
    if (c.lastTiles) LeaveOnlyTiles({{2, 2}, {7, 3}});
    const std::string start = Seen();
    ClickTile(2, 2);
    const std::string clicked = Seen();
    if (c.select) ClickItem(Main->ListBox1, QString(c.select) == "right" ? CurrentEntry() : WrongEntry());
    const std::string before = Seen();
    const std::string step = c.step;
    if (step == "tile" || step == "last tile") {
      ClickTile(step == "tile" ? 5 : 7, step == "tile" ? 5 : 3);
    } else if (step == "pass") {
      Click(Main->Button2);
    } else {
      if (step == "wrong guess") Expect(AcceptMessage());
      Click(Main->Button1);
      Done();
    }
    const std::string after = Seen();
    ASSERT_NE(after, before);
    const bool goOn = kit::Visible(Main->BtnDalej);
    WaitBannerDown();

    Undo();
    EXPECT_EQ(Seen(), before);
    Undo();
    EXPECT_EQ(Seen(), start);
    Undo();
    EXPECT_EQ(Seen(), start) << "nothing before the start of the round";
    EXPECT_FALSE(BannerUp());

    // Done again step by step: the guess selected between the steps was no step of its own.
    Press(c.redoKey, c.redo);
    EXPECT_EQ(Seen(), clicked);
    Press(c.redoKey, c.redo);
    EXPECT_EQ(Seen(), after);
    Press(c.redoKey, c.redo);
    EXPECT_EQ(Seen(), after) << "nothing left to do again";
    EXPECT_FALSE(BannerUp());
    // Space on the guess button under the go-on button would score the round twice.
    if (goOn) {
      EXPECT_EQ(Main->focusWidget(), Main->BtnDalej);
    }
    Done();
  }
}

// A new step after taking one back must forget what could be done again.
TEST_F(UndoTest, NewStepForgetsRedo) {
  StartScoring(GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"}), {"A", "B", "C"});
  const std::string start = Seen();
  ClickTile(1, 1);
  Undo();
  ClickTile(1, 2);
  const std::string after = Seen();
  Press(Qt::Key_Y);
  EXPECT_EQ(Seen(), after);
  EXPECT_TRUE(kit::Visible(Tile(1, 1)));
  EXPECT_EQ(Main->Pole->Cell(1, 1), "-1");
  Undo();
  EXPECT_EQ(Seen(), start);
}

// "Poďme ďalej..." and a new game start with nothing to take back: undo must not bring back the
// points or tiles of a round whose picture is gone.
TEST_F(UndoTest, NewRoundAndNewGameForgetTheHistory) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"});
  StartScoring(game, {"A", "B", "C"});
  ClickTile(1, 1);
  ClickItem(Main->ListBox1, CurrentEntry());
  Click(Main->Button1);
  WaitBannerDown();
  Click(Main->BtnDalej);
  const std::string newRound = Seen();
  Undo();
  EXPECT_EQ(Seen(), newRound);
  EXPECT_EQ(Main->Pole->Cell(1, 1), "9");

  ClickTile(1, 1);
  StartScoring(game, {"A", "B", "C"});
  const std::string newGame = Seen();
  Undo();
  EXPECT_EQ(Seen(), newGame);
  EXPECT_EQ(Main->Pole->Cell(1, 2), "0");
}

}  // namespace
