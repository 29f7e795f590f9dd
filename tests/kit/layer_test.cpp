// The window layer's promises to the windows, each checked on real Qt widgets.
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

#include "data/errors.h"
#include "kit/aligner.h"
#include "kit/application.h"
#include "kit/controls.h"
#include "kit/cursor.h"
#include "kit/dialog.h"
#include "kit/events.h"
#include "kit/guard.h"
#include "kit/list_box.h"
#include "kit/open_dialog.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "kit/timer.h"
#include "tests/support/modal_driver.h"

using testing_support::AcceptMessage;
using testing_support::ModalDriver;

TEST(ProgramTitle, FileNameWithoutFolderAndExtensionCapitalisedOnce) {
  // Each case pairs a program path with the title expected from it. Folder and last extension go,
  // the first letter is raised and the rest lowered, so "/opt/PORTRIX.EXE" gives "Portrix". Only
  // the final extension is dropped, so "./hra.v2.bin" keeps ".v2".
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/portrix", "Portrix"},
      {"/opt/PORTRIX.EXE", "Portrix"},
      {"./hra.v2.bin", "Hra.v2"},
      {"x", "X"},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::TitleFromProgramPath(c.path), QString::fromUtf8(c.title)) << c.path;
}

namespace {
// seenInCreate records what Probe::instance held at the moment FormCreate ran. It starts at the
// address 1, which is neither null nor any real object, so a FormCreate that never ran cannot pass
// the check by accident.
struct Probe {
  static Probe* instance;
  Probe* seenInCreate = reinterpret_cast<Probe*>(1);
  void FormCreate() { seenInCreate = instance; }
};
Probe* Probe::instance = nullptr;
}  // namespace

// The creation handler reaches its window through the program-wide reference.
TEST(CreateForm, AssignsTheReferenceBeforeTheCreationHandler) {
  // CreateForm takes the pointer by reference and must create the Probe and store it there before
  // calling FormCreate. Only then can seenInCreate equal instance on the next lines.
  kit::CreateForm(Probe::instance);
  ASSERT_NE(Probe::instance, nullptr);
  EXPECT_EQ(Probe::instance->seenInCreate, Probe::instance);
  // The object made by CreateForm is owned here and freed by hand.
  delete Probe::instance;
}

// An error escaping a handler ends that handler only and is shown with the error symbol and the title.
TEST(Guard, ShowsTheErrorAndGoesOn) {
  // Each Then step receives, in order, a modal window opened by the code under test.
  // ExpectAllAnswered checks that every queued step was used.
  ModalDriver driver;
  QString shown;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  // The step checks that the window is a QMessageBox with exactly one button and records its icon
  // and title. AcceptMessage then stores the text in shown and dismisses the box, so Guard can
  // return.
  driver.Then([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    icon = box->icon();
    title = box->windowTitle();
    EXPECT_EQ(box->buttons().size(), 1);
    AcceptMessage(&shown)(dialog);
  });
  bool after = false;
  // Guard runs the lambda, catches the ListIndexError and shows it, then returns normally. after
  // staying false shows the lambda stopped at the throw instead of running on.
  kit::Guard([&] {
    throw ListIndexError(-1);
    after = true;  // never reached
  });
  driver.ExpectAllAnswered();
  EXPECT_FALSE(after);
  EXPECT_EQ(shown, "List index out of bounds (-1)");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(title, kit::ProgramTitle());
}

// Two clicks must give two boxes and two handler runs. If the exception had escaped the slot, the
// second click would never be handled and the second driver step would stay unanswered.
TEST(Guard, GuardedSlotKeepsTheEventLoopAlive) {
  QPushButton button;
  int clicks = 0;
  kit::OnClick(&button, [&] {
    ++clicks;
    throw IoError(2, "File not found");
  });
  ModalDriver driver;
  QString shown;
  // Only the first box's text is kept; the second is just dismissed.
  driver.Then(AcceptMessage(&shown)).Then(AcceptMessage());
  button.click();
  button.click();
  driver.ExpectAllAnswered();
  EXPECT_EQ(clicks, 2);
  // IoError's code 2 does not appear in the text; only its message is shown.
  EXPECT_EQ(shown, "File not found");
}

// With a 600 ms period started at 0 and started again at 300 ms, the tick at 600 ms falls inside
// the 800 ms waited. A timer that restarted would not tick before about 900 ms, leaving ticks at
// 0.
TEST(Timer, StartingARunningTimerDoesNotRestartItsPeriod) {
  QObject owner;
  kit::Timer timer(&owner, "T", 600);
  int ticks = 0;
  timer.OnTimer([&] { ++ticks; });
  timer.Start();
  QTest::qWait(300);
  timer.Start();  // a restart would push the first tick to ~900 ms
  QTest::qWait(500);
  EXPECT_EQ(ticks, 1);
}

// Period 1000 ms: nothing by 300 ms, at least one tick by 1500 ms. After Stop, Enabled reports
// false and no tick arrives in the next 500 ms.
TEST(Timer, FirstTickComesOnePeriodAfterTheStartAndStopEnds) {
  QObject owner;
  kit::Timer timer(&owner, "T", 1000);
  int ticks = 0;
  timer.OnTimer([&] { ++ticks; });
  timer.Start();
  QTest::qWait(300);
  EXPECT_EQ(ticks, 0);
  QTest::qWait(1200);
  EXPECT_GE(ticks, 1);
  timer.Stop();
  EXPECT_FALSE(timer.Enabled());
  const int stopped = ticks;
  QTest::qWait(500);
  EXPECT_EQ(ticks, stopped);
}

// A busy event loop delivers one late tick, not a backlog.
TEST(Timer, LateTicksAreNotQueued) {
  QObject owner;
  kit::Timer timer(&owner, "T", 20);
  int ticks = 0;
  timer.OnTimer([&] { ++ticks; });
  timer.Start();
  // The sleep blocks this thread's event loop, so the 20 ms timer cannot fire during it. The
  // single processEvents call then delivers at most one tick.
  QThread::msleep(300);  // fifteen periods pass without the loop
  QCoreApplication::processEvents();
  EXPECT_LE(ticks, 1);
}

// A modal message box must not stop the banner and the blinking name.
TEST(Timer, TicksRunDuringAModalLoop) {
  // A 50 ms timer should tick about 8 times while the box is held open for 400 ms. At least 3 are
  // required, which proves ticks are delivered inside the nested exec loop.
  QObject owner;
  kit::Timer timer(&owner, "T", 50);
  int ticks = 0;
  timer.OnTimer([&] { ++ticks; });
  timer.Start();
  ModalDriver driver;
  driver.Then([&](QWidget* box) {
    // The box is the context object of singleShot, so the delayed click is dropped if the box no
    // longer exists.
    QTimer::singleShot(400, box, [box] { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); });
  });
  const int before = ticks;
  QMessageBox box(QMessageBox::NoIcon, "t", "t", QMessageBox::Ok);
  box.exec();
  EXPECT_GE(ticks - before, 3);
}

TEST(ListBox, UnsortedListKeepsTheOrderOfAdding) {
  kit::ListBox list(nullptr, "L");
  // The mixed case and unsorted order are both kept, so no sorting or case folding happens on Add.
  for (const char* entry : {"Zuzana", "adam", "Eva"}) list.Add(entry);
  EXPECT_EQ(list.Items(), (QStringList{"Zuzana", "adam", "Eva"}));
}

TEST(ListBox, IndexOutsideTheListRaisesTheListError) {
  kit::ListBox list(nullptr, "L");
  list.Add("a");
  // Indices -1, 1 and 7 are all outside a one-item list. Each must throw a ListIndexError whose
  // text carries that index.
  for (int index : {-1, 1, 7}) {
    try {
      list.Item(index);
      // Reached only if Item returned without throwing.
      ADD_FAILURE() << index;
    } catch (const ListIndexError& error) {
      EXPECT_EQ(std::string(error.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  EXPECT_THROW(list.Delete(3), ListIndexError);
}

// The windows' click handlers must run for the user's changes only.
TEST(ListBox, ProgramSelectionRaisesNoClickButMouseAndKeyboardDo) {
  kit::ListBox list(nullptr, "L");
  list.resize(200, 200);
  for (const char* entry : {"a", "b", "c"}) list.Add(entry);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  int clicks = 0;
  list.OnClick([&] { ++clicks; });

  // Every programmatic change below, including clearing the list, must leave clicks at 0.
  list.SetItemIndex(1);
  list.SetItemIndex(-1);
  list.Delete(0);
  list.Add("d");
  list.Clear();
  EXPECT_EQ(clicks, 0);

  for (const char* entry : {"a", "b", "c"}) list.Add(entry);
  // The point is the centre of item 2's rectangle in viewport coordinates, since the viewport
  // receives mouse events.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(2)).center());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.ItemIndex(), 2);
  list.setFocus();
  // The Up key moves the selection from 2 to 1, and that counts as a second user click.
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(list.ItemIndex(), 1);
}

TEST(ListBox, DeletingLeavesNothingSelectedAndOutOfRangeSelectsNothing) {
  kit::ListBox list(nullptr, "L");
  for (const char* entry : {"a", "b", "c"}) list.Add(entry);
  list.SetItemIndex(1);
  // Deleting the selected row leaves no selection, rather than moving it to a neighbour.
  list.Delete(1);
  EXPECT_EQ(list.ItemIndex(), -1);
  // An index past the end (5 of 3) selects nothing instead of throwing, unlike Item and Delete.
  list.SetItemIndex(5);
  EXPECT_EQ(list.ItemIndex(), -1);
  list.SetItemIndex(0);
  EXPECT_EQ(list.ItemIndex(), 0);
}

TEST(EditBox, ChangeHandlerRunsOnlyForRealChanges) {
  QLineEdit edit;
  int changes = 0;
  // Setting the same text or clearing an already empty edit raises nothing. The sequence gives "a"
  // (1), "a" again (0), clear (1) and clear again (0), for 2 in all.
  kit::OnChange(&edit, [&] { ++changes; });
  edit.setText("a");
  edit.setText("a");
  edit.clear();
  edit.clear();
  EXPECT_EQ(changes, 2);
}

TEST(Controls, BlankMeansCodesUpTo32Only) {
  EXPECT_TRUE(kit::IsBlank(""));
  // Every code from 0 to 32 counts as blank, including NUL and 31.
  EXPECT_TRUE(kit::IsBlank(QString(" \t\r\n") + QChar(0) + QChar(31)));
  EXPECT_FALSE(kit::IsBlank(QString(QChar(0xA0))));  // a non-breaking space is a character
  EXPECT_FALSE(kit::IsBlank("  x "));
}

TEST(Controls, LabelsShowTextsAsTypedNeverAsMarkup) {
  kit::Label label(nullptr, "L", "<b>Jozef</b>", {0, 0});
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  // The label's width exceeds that of "Jozef" alone, so it is sized for the whole text with the
  // tags shown literally.
  EXPECT_GT(label.width(), QFontMetrics(label.font()).horizontalAdvance("Jozef"));
}

class AlignerTest : public ::testing::Test {
protected:
  // The area is 600 by 400, with two right-aligned 185-wide panels hidden after alignment, a
  // client that fills the rest and one unaligned control at 0,0 sized 225 by 25. The aligner acts
  // on the area's children as they show, hide or the area resizes.
  void SetUp() override {
    area.resize(600, 400);
    right1 = new QWidget(&area);
    right1->resize(185, 10);
    right2 = new QWidget(&area);
    right2->resize(185, 10);
    client = new QWidget(&area);
    loose = new QWidget(&area);
    loose->setGeometry(0, 0, 225, 25);
    aligner = new kit::Aligner(&area);
    aligner->SetAlign(client, kit::Align::Client);
    aligner->SetAlign(right1, kit::Align::Right);
    aligner->SetAlign(right2, kit::Align::Right);
    right1->hide();
    right2->hide();
    area.show();
  }
  QWidget area;
  QWidget *right1, *right2, *client, *loose;
  kit::Aligner* aligner;
};

TEST_F(AlignerTest, HiddenPanelsTakeNoRoomAndShownOnesStandAtTheRightEdge) {
  // With both right panels hidden, the client takes the whole area.
  EXPECT_EQ(client->geometry(), QRect(0, 0, 600, 400));
  right2->show();
  // A shown right panel sits at 600 - 185 = 415 and takes the full height. The client shrinks to
  // the 415 pixels left of it.
  EXPECT_EQ(right2->geometry(), QRect(415, 0, 185, 400));
  EXPECT_EQ(client->geometry(), QRect(0, 0, 415, 400));
  right2->hide();
  right1->show();
  EXPECT_EQ(right1->geometry(), QRect(415, 0, 185, 400));
  area.resize(800, 500);
  // After the resize to 800 by 500, the panel stands at 800 - 185 = 615 and the client is 615
  // wide.
  EXPECT_EQ(right1->geometry(), QRect(615, 0, 185, 500));
  EXPECT_EQ(client->geometry(), QRect(0, 0, 615, 500));
  EXPECT_EQ(loose->geometry(), QRect(0, 0, 225, 25));  // unaligned controls keep their place
}

// A hidden aligned control can be moved; showing it puts it back in the layout.
TEST_F(AlignerTest, HiddenControlKeepsWhereItWasMovedUntilShown) {
  // Moving the hidden client to (-1, 7) is not undone by the aligner while it stays hidden.
  client->hide();
  client->move(-1, 7);
  EXPECT_EQ(client->pos(), QPoint(-1, 7));
  client->show();
  // Showing the client lays it out again, filling the whole area.
  EXPECT_EQ(client->geometry(), QRect(0, 0, 600, 400));
}

TEST(Panel, VisibleIsTheControlsOwnSettingAndClickNamesTheSender) {
  QWidget window;  // never shown
  kit::Panel panel(&window, "Panel11");
  // The window was never shown, so Qt's isVisible would be false here. kit::Visible therefore
  // follows the panel's own show and hide setting.
  EXPECT_TRUE(kit::Visible(&panel));
  panel.hide();
  EXPECT_FALSE(kit::Visible(&panel));
  panel.show();
  window.resize(100, 100);
  panel.setGeometry(0, 0, 50, 50);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  kit::Panel* sender = nullptr;
  panel.OnClick([&](kit::Panel* p) { sender = p; });
  // The point (10, 10) lies inside the 50 by 50 panel, and the handler receives the panel itself
  // as sender.
  QTest::mouseClick(&panel, Qt::LeftButton, {}, {10, 10});
  EXPECT_EQ(sender, &panel);
}

// A panel paints its caption itself: without its own accessible interface screen readers find a
// nameless pane, and cannot press a tile.
TEST(Panel, ScreenReadersReadTheCaptionAndPressAClickablePanel) {
  QWidget window;
  kit::Panel panel(&window, "Panel37");
  panel.SetCaption("C 7");
  // Qt returns the panel's accessible interface, whose Name must come from the caption the panel
  // paints.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&panel);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), "C 7");
  EXPECT_EQ(accessible->role(), QAccessible::Pane);
  panel.SetCaption("Volá sa");
  // The same interface, queried again, must report the new caption rather than a value cached at
  // creation.
  EXPECT_EQ(accessible->text(QAccessible::Name), "Volá sa") << "a changed caption must be read anew";

  kit::Panel* sender = nullptr;
  panel.OnClick([&](kit::Panel* p) { sender = p; });
  // Once a click handler is set, the role changes from Pane to Button and a press action is
  // offered. Running that action calls the handler with the panel.
  EXPECT_EQ(accessible->role(), QAccessible::Button);
  QAccessibleActionInterface* actions = accessible->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(sender, &panel);
}

TEST(StringGrid, CellsAddressedColumnRowWithAFixedHeaderRow) {
  // The grid has two columns and rows 15 pixels high, the last constructor argument. Row 0 holds
  // the header.
  kit::StringGrid grid(nullptr, "Pole", 2, 15);
  grid.SetRowCount(3);
  grid.SetCell(0, 0, "Hráč");
  grid.SetCell(1, 0, "Skóre");
  grid.SetCell(0, 2, "B");
  grid.SetCell(1, 2, "-7");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(0, 0), "Hráč");
  EXPECT_EQ(grid.Cell(1, 2), "-7");
  EXPECT_EQ(grid.Cell(2, 1), "");  // (column, row), not (row, column)
  // Both a column past the two that exist and a row past the three set read as an empty string,
  // not an error.
  EXPECT_EQ(grid.Cell(1, 9), "");
  // The cells cannot be edited by the user.
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid.rowHeight(1), 15);
}

TEST(Menu, BarItemWithoutSubmenuRunsAtOnce) {
  QMainWindow window;
  int runs = 0;
  QAction* item = window.menuBar()->addAction("O programe");
  kit::OnClick(item, [&] { ++runs; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A bar item with no submenu fires on a single click at its geometry; the handler runs once.
  QTest::mouseClick(window.menuBar(), Qt::LeftButton, {}, window.menuBar()->actionGeometry(item).center());
  EXPECT_EQ(runs, 1);
}

TEST(OpenDialog, ConvertsTheFilterForm) {
  // Each "name|patterns" pair becomes "name (patterns)", with ";" between patterns turned into
  // spaces. "Obrázky|*.jpg;*.bmp" gives "Obrázky (*.jpg *.bmp)".
  EXPECT_EQ(kit::QtNameFilters("Vytvorené hry|*.pxg"), QStringList{"Vytvorené hry (*.pxg)"});
  EXPECT_EQ(kit::QtNameFilters("Obrázky|*.jpg;*.bmp|Všetko|*"), (QStringList{"Obrázky (*.jpg *.bmp)", "Všetko (*)"}));
}

class OpenDialogTest : public ::testing::Test {
protected:
  // A fresh temporary folder serves as the starting directory. The dialog filters for .pxg files
  // and adds "pxg" as the default extension; it is freed in TearDown.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    dialog = new kit::OpenDialog(nullptr, "OpenDialog1", "Vytvorené hry|*.pxg", "pxg");
    dialog->InitialDir = folder.path();
  }
  void TearDown() override { delete dialog; }
  QTemporaryDir folder;
  kit::OpenDialog* dialog;
};

// A name typed without extension gets the default one; a typed name need not exist.
TEST_F(OpenDialogTest, AddsTheDefaultExtensionAndAcceptsMissingFiles) {
  ModalDriver driver;
  QString initial;
  driver.Then([&](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    // Only a non-native dialog appears as a QFileDialog that this step can reach and drive.
    EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
    initial = files->directory().absolutePath();
    files->selectFile("Trieda");
    // A direct call to accept runs at once inside the step, as pressing Open would. The typed
    // "Trieda" names no existing file.
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);  // as the Open button does
  });
  ASSERT_TRUE(dialog->Execute(nullptr));
  driver.ExpectAllAnswered();
  EXPECT_EQ(initial, QDir(folder.path()).absolutePath());
  EXPECT_EQ(dialog->FileName, QDir(folder.path()).absoluteFilePath("Trieda.pxg"));
}

TEST_F(OpenDialogTest, RemembersTheLastFileAndCancelKeepsIt) {
  dialog->FileName = folder.filePath("Hra.pxg");
  ModalDriver driver;
  QString offered;
  driver.Then([&](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    // The first QLineEdit found is the file name field. It offers only the remembered name, not
    // its folder.
    offered = files->findChild<QLineEdit*>()->text();
    files->reject();
  });
  // Cancelling makes Execute return false and leaves FileName as it was set before.
  EXPECT_FALSE(dialog->Execute(nullptr));
  driver.ExpectAllAnswered();
  EXPECT_EQ(offered, "Hra.pxg");
  EXPECT_EQ(dialog->FileName, folder.filePath("Hra.pxg"));
}

class TestDialog : public kit::Dialog {
public:
  // The dialog is 200 by 100 with an edit line and three buttons; only OK and Cancel carry a modal
  // result. shows counts FormShow calls.
  TestDialog() : kit::Dialog("Test", "Skúška", 200, 100) {
    ok = kit::MakeButton(this, "OK", "OK", {10, 60, 75, 25});
    cancel = kit::MakeButton(this, "Cancel", "Cancel", {100, 60, 75, 25});
    other = kit::MakeButton(this, "Other", "Other", {10, 10, 75, 25});
    edit = kit::MakeEdit(this, "Edit", {100, 10, 75, 21});
    SetModalResult(ok, kit::ResultOk);
    SetModalResult(cancel, kit::ResultCancel);
  }
  int shows = 0;
  QPushButton *ok, *cancel, *other;
  QLineEdit* edit;

protected:
  void FormShow() override { ++shows; }
};

struct KeyCase {
  const char* name;
  bool withDefault, withCancel, okEnabled;
  Qt::Key key;
  // expected is the modal result ShowModal must return: 1 for the OK button, 2 for Cancel.
  int expected;  // 0: the window stays open
};

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, EnterAndEscapeFollowTheDefaultAndCancelButtons) {
  const KeyCase c = GetParam();
  TestDialog dialog;
  if (c.withDefault) dialog.SetDefaultButton(dialog.ok);
  if (c.withCancel) dialog.SetCancelButton(dialog.cancel);
  dialog.ok->setEnabled(c.okEnabled);
  ModalDriver driver;
  bool stayedOpen = false;
  driver.Then([&](QWidget* w) {
    // The edit line does not use Enter or Escape, so the key passes up to the dialog's own
    // handling.
    dialog.edit->setFocus();  // the keys reach the dialog from a control that does not take them
    QTest::keyClick(dialog.edit, c.key);
    // Visibility is read right after the key. If the window stayed open, done(99) closes it so
    // ShowModal can return.
    stayedOpen = w->isVisible();
    if (stayedOpen) dialog.done(99);
  });
  const int result = dialog.ShowModal();
  driver.ExpectAllAnswered();
  if (c.expected == 0) {
    EXPECT_TRUE(stayedOpen);
  } else {
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(result, c.expected);
  }
}

// Each instance takes its case name, so a failure names the key rule that broke.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{"EnterPressesDefault", true, true, true, Qt::Key_Return, 1},
                                           KeyCase{"EnterWithDefaultDisabled", true, true, false, Qt::Key_Return, 0},
                                           KeyCase{"EnterWithoutDefault", false, false, true, Qt::Key_Return, 0},
                                           KeyCase{"EscapePressesCancel", true, true, true, Qt::Key_Escape, 2},
                                           KeyCase{"EscapeWithoutCancel", false, false, true, Qt::Key_Escape, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt gives Enter only to default buttons: a focused button that is not the default one passed Enter
// on, and the dialog took it for its default button (the name prompt's Cancel added the name).
TEST(Dialog, EnterOnAFocusedButtonPressesThatButton) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Enter", Qt::Key_Return, {}}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}, {"Space", Qt::Key_Space, {}}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    TestDialog dialog;
    dialog.SetDefaultButton(dialog.ok);
    dialog.SetCancelButton(dialog.cancel);
    int others = 0;
    QObject::connect(dialog.other, &QPushButton::clicked, [&] { ++others; });
    ModalDriver driver;
    // Other is pressed exactly once while the dialog stays open, so the default OK was not also
    // triggered. Enter on the focused Cancel then ends the dialog with ResultCancel.
    driver.Then([&](QWidget*) {
      dialog.other->setFocus();
      QTest::keyClick(dialog.other, k.key, k.modifiers);
      EXPECT_EQ(others, 1);
      EXPECT_TRUE(dialog.isVisible()) << "the default button was pressed as well";
      dialog.cancel->setFocus();
      QTest::keyClick(dialog.cancel, k.key, k.modifiers);
    });
    EXPECT_EQ(dialog.ShowModal(), kit::ResultCancel);
    driver.ExpectAllAnswered();
  }
}

TEST(Dialog, CloseBoxGivesCancelAndFormShowRunsEachShowing) {
  TestDialog dialog;
  ModalDriver driver;
  // The first showing is closed by the close box and the second answered with OK, giving Cancel
  // and then Ok. FormShow runs on each showing, and the size stays 200 by 100.
  driver.Then([](QWidget* w) { w->close(); }).Then(testing_support::ClickButton("OK"));
  EXPECT_EQ(dialog.ShowModal(), kit::ResultCancel);
  EXPECT_EQ(dialog.ShowModal(), kit::ResultOk);
  driver.ExpectAllAnswered();
  EXPECT_EQ(dialog.shows, 2);
  EXPECT_EQ(dialog.size(), QSize(200, 100));
}

TEST(Dialog, CentredFirstThenWhereItWasLeft) {
  TestDialog dialog;
  QPoint first;
  ModalDriver driver;
  driver
      .Then([&](QWidget* w) {
        first = w->pos();
        w->move(5, 6);
        w->close();
      })
      .Then([&](QWidget* w) {
        EXPECT_EQ(w->pos(), QPoint(5, 6));
        w->close();
      });
  dialog.ShowModal();
  dialog.ShowModal();
  driver.ExpectAllAnswered();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The centre is the top-left plus half the size. A 2 pixel tolerance absorbs odd sizes and frame
  // rounding.
  EXPECT_NEAR(first.x() + dialog.width() / 2, screen.center().x(), 2);
  EXPECT_NEAR(first.y() + dialog.height() / 2, screen.center().y(), 2);
}

TEST(Cursor, ProgramWideCursorOverridesAndComesBack) {
  EXPECT_EQ(kit::GetScreenCursor(), kit::ScreenCursor::Default);
  kit::SetScreenCursor(kit::ScreenCursor::HandPoint);
  // QApplication keeps a stack of override cursors. If the second call pushed again, a single
  // return to Default would leave one cursor in place and overrideCursor would not be null.
  kit::SetScreenCursor(kit::ScreenCursor::HandPoint);  // twice must not stack
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  kit::SetScreenCursor(kit::ScreenCursor::Default);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Fonts, WindowFontNamesMapToInstalledLookAlikes) {
  for (const char* family : {"Bookman Old Style", "Times New Roman", "MS Sans Serif"}) {
    // Each Windows family must resolve to a different installed one through a substitution
    // registered with QFont::substitutes. The pixel size must stay exactly 21.
    const QFontInfo info(kit::MakeFont(family, 21));
    EXPECT_NE(info.family(), QString(family)) << family << " should map to a look-alike";
    EXPECT_FALSE(QFont::substitutes(family).isEmpty()) << family;
    EXPECT_EQ(info.pixelSize(), 21);
  }
  // Bookman Old Style must land on a family whose name contains one of the two names checked.
  EXPECT_TRUE(QFontInfo(kit::MakeFont("Bookman Old Style", 21)).family().contains("Bookman") ||
              QFontInfo(kit::MakeFont("Bookman Old Style", 21)).family().contains("Bonum"));
}

// Places are given in pixels at 96 dots per inch: on a screen scaled by Qt they keep their numbers and
// cover that many times more device pixels. ctest runs this once more with QT_SCALE_FACTOR=2.
TEST(Scaling, PlacesKeepTheirNumbersAndScaleOnTheScreen) {
  // The expected device pixel ratio is the QT_SCALE_FACTOR value when that variable is set,
  // otherwise 1.
  const qreal expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
  QWidget window;
  window.resize(200, 100);
  QPushButton* button = kit::MakeButton(&window, "Button1", "Je to on?", {8, 20, 169, 25});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Geometry stays in logical pixels whatever the scale. The grab grows by the ratio, so a factor
  // of 2 gives 400 by 200 device pixels.
  EXPECT_EQ(button->geometry(), QRect(8, 20, 169, 25));
  EXPECT_DOUBLE_EQ(window.devicePixelRatio(), expected);
  EXPECT_EQ(window.grab().size(), QSize(200, 100) * expected);
}
