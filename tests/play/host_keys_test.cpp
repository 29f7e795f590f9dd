// The host's keys in presenter mode: a remote or keyboard steps through the pictures and uncovers them,
// and tiles are called by name ("C 7") in the call box, wherever the focus is in the game window.
#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/string_grid.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::AcceptError;
using play_testing::PlayTest;

class HostKeysTest : public PlayTest {
protected:
  // The widget that gets the keys: the given control with the focus on it, or with no control
  // focused the window itself, as Qt delivers them.
  static QWidget* FocusOn(QWidget* control) {
    if (control) {
      control->setFocus();
      return control;
    }
    if (QWidget* focused = Main->focusWidget()) focused->clearFocus();
    return Main;
  }
  // Types the keys: '\n' Enter, '\x1b' Escape, '\b' Backspace, anything else as its character.
  static void Type(QWidget* target, const char* keys) {
    for (const char* k = keys; *k; ++k) {
      switch (*k) {
        case '\n': QTest::keyClick(target, Qt::Key_Return); break;
        case '\x1b': QTest::keyClick(target, Qt::Key_Escape); break;
        case '\b': QTest::keyClick(target, Qt::Key_Backspace); break;
        default: QTest::keyClick(target, *k);
      }
    }
  }
  static bool CallShown() { return kit::Visible(Main->CallBox); }
  static QString Uncovered() {
    QString tiles;
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c)
        if (!kit::Visible(Tile(r, c))) tiles += (tiles.isEmpty() ? "" : " ") + Tile(r, c)->Caption();
    return tiles;
  }
  void OpenThree() {
    Open(Main->Skre1, GameWithPictures("Hra", {"Zuzana (png)", "adam (jpg)", "Eva (bmp)"}));
    WaitBannerDown();
  }
};

// Every remote key must do what its toolbar button does, with either button focused or none, and the
// focused button must still take Space and Enter; going back wraps from the first entry to the last, and neither
// that nor stepping back to the first entry announces a start.
TEST_F(HostKeysTest, RemoteKeysDriveThePictures) {
  OpenThree();
  const struct {
    Qt::Key key;
    QWidget* focus;
    const char* entry;
    int covered;
    bool banner;
  } steps[] = {
      {Qt::Key_PageDown, Main->Button7, "Eva (bmp)", 100, false},
      {Qt::Key_Right, nullptr, "Zuzana (png)", 100, false},
      {Qt::Key_N, Main->Button6, "adam (jpg)", 100, true},
      {Qt::Key_PageUp, Main->Button7, "Zuzana (png)", 100, false},
      {Qt::Key_Left, nullptr, "Eva (bmp)", 100, false},
      {Qt::Key_Left, Main->Button6, "adam (jpg)", 100, false},
      {Qt::Key_O, Main->Button7, "adam (jpg)", 0, false},
      {Qt::Key_Space, Main->Button7, "Eva (bmp)", 100, false},
      {Qt::Key_End, nullptr, "Eva (bmp)", 0, false},
      {Qt::Key_Right, Main->Button6, "Zuzana (png)", 100, false},
      // Without a call being typed, a focused toolbar button keeps Enter, the keypad's included.
      {Qt::Key_Return, Main->Button7, "adam (jpg)", 100, true},
      {Qt::Key_Enter, Main->Button6, "adam (jpg)", 0, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << QKeySequence(step.key).toString().toStdString() << " on "
                                    << (step.focus ? step.focus->objectName().toStdString() : "nothing"));
    QTest::keyClick(FocusOn(step.focus), step.key);
    EXPECT_EQ(CurrentEntry(), step.entry);
    EXPECT_EQ(Main->ListBox1->Item(Main->ListBox1->ItemIndex()), step.entry);
    EXPECT_EQ(EntryOnScreen(), step.entry);
    EXPECT_EQ(CoveredTiles(), step.covered);
    EXPECT_EQ(BannerUp(), step.banner);
    if (step.banner) {
      EXPECT_EQ(BannerText(), "Hráme od začiatku.");
      WaitBannerDown();
    }
  }
}

// Going back to a picture that fails to load must report it and leave the round as "Ďalší obrázok"
// would; the next key goes on from there.
TEST_F(HostKeysTest, PreviousPictureThatFailsToLoad) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)"}));
  const QString path = WriteGame("Dve", {"Jozef (png)", "Karol (png)"});
  Open(Main->Skre1, path);
  WaitBannerDown();
  ClickTile(2, 3);

  QString message;
  Expect(AcceptError(&message));
  QTest::keyClick(FocusOn(Main->Button7), Qt::Key_PageUp);
  Done();
  EXPECT_TRUE(message.contains("File not found")) << message.toStdString();
  EXPECT_EQ(CurrentEntry(), "Karol (png)");
  EXPECT_EQ(Main->ListBox1->ItemIndex(), 1);
  EXPECT_FALSE(kit::Visible(Main->Image1));
  EXPECT_EQ(Uncovered(), "B 3");

  QTest::keyClick(FocusOn(nullptr), Qt::Key_Left);
  EXPECT_EQ(EntryOnScreen(), "Jozef (png)");
  EXPECT_EQ(CoveredTiles(), 100);
  EXPECT_FALSE(BannerUp());
}

// A call must uncover exactly its tile once it is complete, and a call that cannot name a tile, or is
// taken back, must uncover nothing; Enter makes the call even on a focused toolbar button.
TEST_F(HostKeysTest, CallsUncoverTheirTile) {
  const struct {
    const char* keys;
    bool onButton;
    const char* uncovered;
  } cases[] = {
      {"c7\n", true, "C 7"},
      {"J10\n", false, "J 10"},
      {"A1\x1b", true, ""},
      {"K3\n", false, ""},
      {"B11\n", false, ""},
      {"B10\n", false, "B 10"},
      {"C0\n", false, ""},
      {"E\n", true, ""},
      {"CD\n", false, ""},
      {"C8\b7\n", true, "C 7"},
      {"c \n", false, ""},
      {"c 7\n", true, "C 7"},
      {"C7\nC7\n", false, "C 7"},
      {"C7\b\b\n", false, ""},
  };
  OpenThree();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.keys << "\" on " << (c.onButton ? "Button7" : "nothing"));
    SetCovered([](int, int) { return true; });
    Type(FocusOn(c.onButton ? Main->Button7 : nullptr), c.keys);
    EXPECT_EQ(Uncovered(), c.uncovered);
    EXPECT_FALSE(CallShown());
    // No key of a call may move on to another picture or reach the toolbar.
    EXPECT_EQ(CurrentEntry(), "adam (jpg)");
  }
}

// The call box must show the call in capitals right of the toolbar, on top of the tiles, and hide
// three seconds after the last key, not the first.
TEST_F(HostKeysTest, CallBoxShowsTheCallUntilThreeQuietSeconds) {
  OpenThree();
  QWidget* target = FocusOn(nullptr);
  EXPECT_FALSE(CallShown());
  Type(target, "c");
  ASSERT_TRUE(CallShown());
  EXPECT_EQ(Main->CallBox->Caption(), "C");
  EXPECT_EQ(Main->CallBox->geometry(), QRect(233, 0, 57, 25));
  EXPECT_EQ(Main->CallBox->font().pixelSize(), 15);
  EXPECT_EQ(Main->Client->childAt(Main->CallBox->geometry().center()), Main->CallBox);
  Type(target, "1");
  EXPECT_EQ(Main->CallBox->Caption(), "C 1");
  Type(target, "0");
  EXPECT_EQ(Main->CallBox->Caption(), "C 10");
  // A screen reader reads the call as the box shows it.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Main->CallBox)->text(QAccessible::Name), "C 10");
  Type(target, "\b");
  EXPECT_EQ(Main->CallBox->Caption(), "C 1");

  QTest::qWait(1500);
  EXPECT_TRUE(CallShown());
  QTest::qWait(1000);
  Type(target, "\b7");
  QTest::qWait(1500);
  EXPECT_TRUE(CallShown()) << "the last key must start the three seconds again";
  EXPECT_TRUE(QTest::qWaitFor([] { return !CallShown(); }, 3000));
  // The call is gone with its box: Enter and a number now make nothing.
  Type(target, "7\n");
  EXPECT_EQ(CoveredTiles(), 100);
}

// The host's presenter keys must not act in scoring play, nor while a dialog is open; undo must not
// act in presenter mode.
TEST_F(HostKeysTest, KeysActOnlyInTheirModeWithoutDialogs) {
  OpenThree();
  ClickTile(1, 1);
  Expect([](QWidget* dialog) {
    QTest::keyClick(Main->Button7, Qt::Key_PageDown);
    // Without Enter: a focused button takes Enter itself, and under a dialog no key reaches it anyway.
    Type(Main->Button7, "c7");
    QTest::keyClick(Main, Qt::Key_End);
    testing_support::CancelDialog()(dialog);
  });
  Main->Oprograme1->trigger();
  Done();
  QTest::keyClick(FocusOn(nullptr), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(CurrentEntry(), "adam (jpg)");
  EXPECT_EQ(Uncovered(), "A 1");
  EXPECT_FALSE(CallShown());

  StartScoring(GameWithPictures("Hra", {"Zuzana (png)", "adam (jpg)", "Eva (bmp)"}), {"A"});
  const QString entry = CurrentEntry();
  QWidget* target = FocusOn(Main->ListBox1);
  for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_N, Qt::Key_O, Qt::Key_End, Qt::Key_Left})
    QTest::keyClick(target, key);
  Type(target, "c7\n");
  EXPECT_EQ(CurrentEntry(), entry);
  EXPECT_EQ(CoveredTiles(), 100);
  EXPECT_FALSE(CallShown());
  EXPECT_EQ(Main->Pole->Cell(1, 1), "0");
}

}  // namespace
