// The game window: its controls and menu, the modes the two opening commands lead to, the guess list
// they fill, their dialog and their failures.
#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "data/game_file.h"
#include "editor/Nova_Form.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/open_dialog.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/string_grid.h"
#include "kit/text.h"
#include "kit/timer.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::AcceptError;
using play_testing::PlayTest;
using testing_support::CancelDialog;
using testing_support::ChooseFile;

using WindowTest = PlayTest;

struct ControlCase {
  const char* name;
  const char* parent;
  const char* text;  // caption of a button or label
};

// A control missing, misnamed, on the wrong panel or with a wrong caption breaks the game for the user
// and for every lookup by name.
TEST_F(WindowTest, ControlsCarryTheirNamesAndCaptions) {
  const ControlCase cases[] = {
      {"Label1", "Panel1", "Hrá hráč (ka):"},
      {"Label2", "Panel1", "Label2"},
      {"Label3", "Panel1", "Hádam, že to môže byť:"},
      {"Button1", "Panel1", "Je to on?"},
      {"Button2", "Panel1", "Neviem..."},
      {"Label5", "Panel1", "Skóre:"},
      {"BtnDalej", "Panel1", "Poďme ďalej..."},
      {"Label4", "Panel2", "Mená hráčov:"},
      {"Button3", "Panel2", "Pridať"},
      {"Button4", "Panel2", "Odstrániť"},
      {"Button5", "Panel2", "Hráme!"},
      {"Button6", "Panel3", "Odkry celý obrázok"},
      {"Button7", "Panel3", "Ďalší obrázok"},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = Main->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    if (auto* button = qobject_cast<QPushButton*>(control)) EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
    else EXPECT_EQ(qobject_cast<QLabel*>(control)->text(), QString::fromUtf8(c.text));
  }
  for (const char* name : {"ListBox1", "ListBox2", "Pole", "Image1", "PanelText", "LabelText"})
    EXPECT_NE(Main->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

// Anything but the empty picture area showing at start would put a mode on screen before a game is open.
TEST_F(WindowTest, StartsIdle) {
  EXPECT_EQ(VisiblePanels(), "");
  EXPECT_FALSE(BannerUp());
  EXPECT_TRUE(kit::Visible(Main->Image1));
  EXPECT_FALSE(Main->Image1->HasPicture());
  EXPECT_EQ(Main->Image1->geometry(), Main->Client->rect());
  EXPECT_EQ(CoveredTiles(), 0);
  EXPECT_EQ(Main->ListBox1->Count(), 0);
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  EXPECT_FALSE(Main->Button2->isEnabled());
  EXPECT_EQ(Main->TimerText->Interval(), 750);
  EXPECT_FALSE(Main->TimerText->Enabled());
  EXPECT_EQ(Main->TimerBlikaj->Interval(), 100);
  EXPECT_EQ(Main->Pole->columnCount(), 2);
  EXPECT_TRUE(Main->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(Main->windowTitle(), "Portrix");
}

// A new user's first window was a menu bar over grey nothing. The hint must show in the middle of the
// empty picture area until the first picture, then never again, and never in the editor's preview.
TEST_F(WindowTest, IdleHintUntilTheFirstPicture) {
  // Where anything is drawn on the area's background but the picture and the presenter toolbar.
  const auto hint = [] {
    const QImage shot = Main->Client->grab(Main->Image1->geometry()).toImage();
    const QColor background = shot.pixelColor(shot.width() - 1, shot.height() - 1);
    QRect drawn;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        const bool toolbar = kit::Visible(Main->Panel3) && Main->Panel3->geometry().contains(x, y);
        if (pixel != background && pixel != Qt::darkCyan && !toolbar) drawn |= QRect(x, y, 1, 1);
      }
    }
    return drawn;
  };
  EXPECT_EQ(Main->Image1->Hint(), "Hra → Hrať novú hru → Bodovanie alebo Kufor\n"
                                  "Hra → Vytvoriť hru: nová hra z vašich fotografií");
  const QRect drawn = hint();
  ASSERT_FALSE(drawn.isEmpty()) << "no hint on screen";
  EXPECT_LE((drawn.center() - Main->Image1->rect().center()).manhattanLength(), 4) << "not in the middle";
  EXPECT_GT(drawn.height(), Main->Image1->fontMetrics().height()) << "not two lines";
  EXPECT_TRUE(Nova->Image1->Hint().isEmpty());

  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)"}));
  Click(Main->Button6);
  WaitBannerDown();
  EXPECT_TRUE(Main->Image1->Hint().isEmpty());
  EXPECT_TRUE(hint().isEmpty());
  Main->Image1->Clear();
  EXPECT_TRUE(hint().isEmpty()) << "the hint came back";
}

// The tiles paint their captions themselves: screen readers and accessibility-based tools found 100
// nameless panels. The picture area must be named, and never after the person on it.
TEST_F(WindowTest, TilesAndPictureAreaHaveAccessibleNames) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef Novák (png)"}));
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(Tile(r, c));
      ASSERT_NE(tile, nullptr);
      EXPECT_EQ(tile->text(QAccessible::Name), Tile(r, c)->Caption());
      EXPECT_EQ(tile->role(), QAccessible::Button);
    }
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Tile(3, 7))->text(QAccessible::Name), "C 7");
  QAccessibleInterface* area = QAccessible::queryAccessibleInterface(Main->Image1);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->text(QAccessible::Name), "Obrázok");
  for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
    EXPECT_FALSE(area->text(text).contains("Jozef")) << text;
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Main->Button7)->text(QAccessible::Name), "Ďalší obrázok");
}

// The menu is the only way into the game: a wrong caption, order or nesting loses a command.
TEST_F(WindowTest, MenuHasItsItemsInOrder) {
  const QList<QAction*> bar = Main->menuBar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->menu(), Main->Hra2);
  EXPECT_EQ(bar[0]->text(), "Hra");
  EXPECT_EQ(Main->Hra2->objectName(), "Hra2");
  // "O programe" runs at once from the bar: no submenu to open first.
  EXPECT_EQ(bar[1], Main->Oprograme1);
  EXPECT_EQ(bar[1]->objectName(), "Oprograme1");
  EXPECT_EQ(bar[1]->text(), "O programe");
  EXPECT_EQ(bar[1]->menu(), nullptr);

  const QList<QAction*> hra = Main->Hra2->actions();
  ASSERT_EQ(hra.size(), 11);
  EXPECT_EQ(hra[0]->menu(), Main->Hra1);
  EXPECT_EQ(hra[0]->text(), "Hrať novú hru");
  EXPECT_EQ(Main->Hra1->objectName(), "Hra1");
  const char* const names[] = {nullptr,        "Vytvorihru1", "Zmenivytvorenhru1", "Poslahru1", "Obrazovkamodertora1",
                               "Hrismobilmi1", "Zvuky1",      "Koniechry1",        "Vsledky1",  "N1",
                               "Zavrie1"};
  const char* const captions[] = {nullptr,   "Vytvoriť hru", "Zmeniť vytvorenú hru", "Poslať hru…", "Obrazovka moderátora",
                                  "Hráči s mobilmi…", "Zvuky", "Koniec hry", "Výsledky…", "", "Ukončiť program"};
  for (int i = 1; i < 11; ++i) {
    EXPECT_EQ(hra[i]->objectName(), QString::fromLatin1(names[i]));
    EXPECT_EQ(hra[i]->text(), QString::fromUtf8(captions[i]));
  }
  EXPECT_TRUE(hra[9]->isSeparator());
  // No game to end before one is played.
  EXPECT_FALSE(hra[7]->isEnabled());
  // Both switches show their state; the console's has its key.
  EXPECT_TRUE(hra[4]->isCheckable());
  EXPECT_EQ(hra[4]->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_TRUE(hra[6]->isCheckable());

  const QList<QAction*> nova = Main->Hra1->actions();
  ASSERT_EQ(nova.size(), 2);
  EXPECT_EQ(nova[0]->objectName(), "Bodovanie1");
  EXPECT_EQ(nova[0]->text(), "Bodovanie");
  EXPECT_EQ(nova[1]->objectName(), "Skre1");
  EXPECT_EQ(nova[1]->text(), "Kufor");

  QString opened;
  Expect([&opened](QWidget* dialog) {
    opened = dialog->objectName();
    dialog->close();
  });
  Main->Oprograme1->trigger();
  Done();
  EXPECT_EQ(opened, "OPrograme");

  // "Výsledky…" opens what start-up gives it, and nothing while it gives nothing.
  const std::function<void()> given = Main->ShowResults;
  Main->ShowResults = nullptr;
  Main->Vsledky1->trigger();
  int results = 0;
  Main->ShowResults = [&results] { ++results; };
  Main->Vsledky1->trigger();
  Main->ShowResults = given;
  EXPECT_EQ(results, 1);
}

// Each command must leave exactly its own panel up, from whichever mode it is chosen; two panels at
// once would put the players list and the player panel side by side.
TEST_F(WindowTest, EachCommandShowsItsOwnPanelOnly) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Mária (bmp)"});
  Open(Main->Bodovanie1, game);
  EXPECT_EQ(VisiblePanels(), "2");
  EXPECT_FALSE(Main->PlayerPanelShown());
  EXPECT_FALSE(Main->PresenterToolbarShown());

  Open(Main->Skre1, game);
  EXPECT_EQ(VisiblePanels(), "3");
  EXPECT_TRUE(Main->PresenterToolbarShown());

  Open(Main->Bodovanie1, game);
  EXPECT_EQ(VisiblePanels(), "2");
  AddPlayer("Eva");
  Click(Main->Button5);
  EXPECT_EQ(VisiblePanels(), "1");
  EXPECT_TRUE(Main->PlayerPanelShown());

  Open(Main->Skre1, game);
  EXPECT_EQ(VisiblePanels(), "3");

  Open(Main->Bodovanie1, game);
  EXPECT_EQ(VisiblePanels(), "2");
}

// Opening for the scoring game during play must clear the players but leave the old score table until
// "Hráme!" builds a new one.
TEST_F(WindowTest, BodovanieDuringPlayEmptiesThePlayersOnly) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Mária (bmp)"});
  StartScoring(game, {"Eva", "Adam"});
  Open(Main->Bodovanie1, game);
  EXPECT_EQ(VisiblePanels(), "2");
  EXPECT_EQ(Main->ListBox2->Count(), 0);
  EXPECT_FALSE(Main->Button4->isEnabled());
  EXPECT_FALSE(Main->Button5->isEnabled());
  EXPECT_EQ(Main->Pole->RowCount(), 3);
  EXPECT_EQ(Main->Pole->Cell(0, 2), "Adam");
}

// The guess list must sort without regard to case and keep duplicates: a code-point sort puts "adam"
// last, and a set would drop an entry the game file holds twice.
TEST_F(WindowTest, GuessListIsSortedIgnoringCaseWithDuplicates) {
  Open(Main->Bodovanie1, WriteGame("Hra", {"Zuzana (jpg)", "adam (jpg)", "Eva (bmp)", "adam (jpg)"}));
  EXPECT_EQ(Main->ListBox1->Items(), QStringList({"adam (jpg)", "adam (jpg)", "Eva (bmp)", "Zuzana (jpg)"}));
  EXPECT_EQ(Main->ListBox1->ItemIndex(), -1);
  // Another game replaces the list rather than adding to it.
  Open(Main->Bodovanie1, WriteGame("Ina", {"Zuzana (jpg)", "adam (jpg)", "Eva (bmp)"}));
  EXPECT_EQ(Main->ListBox1->Items(), QStringList({"adam (jpg)", "Eva (bmp)", "Zuzana (jpg)"}));
}

// A cancelled dialog must change nothing, for either command and in any mode; "Kufor" once ran on into
// the next picture, or into an index error before any game was open.
TEST_F(WindowTest, CancelledDialogChangesNothing) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Mária (bmp)", "Zuzana (png)"});
  for (QAction* command : {Main->Bodovanie1, Main->Skre1}) {
    SCOPED_TRACE(command->objectName().toStdString());
    Expect(CancelDialog());
    command->trigger();
    Done();
    EXPECT_EQ(VisiblePanels(), "");
    EXPECT_EQ(Main->ListBox1->Count(), 0);
    EXPECT_EQ(CoveredTiles(), 0);
    EXPECT_TRUE(CurrentEntry().isEmpty());
    EXPECT_FALSE(BannerUp());
  }

  // Presenter mode, second picture on screen, one tile uncovered.
  Open(Main->Skre1, game);
  WaitBannerDown();
  Click(Main->Button7);
  ClickTile(1, 1);
  const QString entry = CurrentEntry();
  for (QAction* command : {Main->Bodovanie1, Main->Skre1}) {
    SCOPED_TRACE(command->objectName().toStdString());
    Expect(CancelDialog());
    command->trigger();
    Done();
    EXPECT_EQ(VisiblePanels(), "3");
    EXPECT_EQ(CurrentEntry(), entry);
    EXPECT_EQ(Main->ListBox1->ItemIndex(), 1);
    EXPECT_EQ(CoveredTiles(), 99);
    EXPECT_FALSE(BannerUp());
  }

  // Scoring play: the players, the turn and the scores stay.
  StartScoring(game, {"Eva", "Adam"});
  ClickTile(2, 2);
  WaitBannerDown();
  const QString scoringEntry = CurrentEntry();
  for (QAction* command : {Main->Bodovanie1, Main->Skre1}) {
    SCOPED_TRACE(command->objectName().toStdString());
    Expect(CancelDialog());
    command->trigger();
    Done();
    EXPECT_EQ(VisiblePanels(), "1");
    EXPECT_EQ(Main->ListBox2->Items(), QStringList({"Eva", "Adam"}));
    EXPECT_EQ(Main->Label2->text(), "Eva");
    EXPECT_EQ(Main->Pole->Cell(1, 1), "-1");
    EXPECT_EQ(CurrentEntry(), scoringEntry);
    EXPECT_EQ(CoveredTiles(), 99);
    EXPECT_FALSE(BannerUp());
  }
}

// A name typed in the dialog need not exist; when it does not, the error must say so. Outside scoring
// play, where no score is lost, the window is left as far as the command got: players emptied and the
// new panel up, the old guess list kept.
TEST_F(WindowTest, MissingGameFileShowsFileNotFound) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Mária (bmp)"});
  const QString missing = kit::ToQ(PhotoFolder) + "/Nieje.pxg";
  struct Case {
    bool fromPresenter;
    QAction* command;
    const char* panels;
  };
  for (const Case& c : {Case{false, Main->Skre1, "3"}, Case{false, Main->Bodovanie1, "2"},
                        Case{true, Main->Skre1, "3"}, Case{true, Main->Bodovanie1, "2"}}) {
    SCOPED_TRACE(std::string(c.fromPresenter ? "presenter, " : "setup, ") + c.command->objectName().toStdString());
    if (c.fromPresenter) {
      Open(Main->Skre1, game);
    } else {
      Open(Main->Bodovanie1, game);
      AddPlayer("Eva");
    }
    WaitBannerDown();
    const QString entry = CurrentEntry();
    const int covered = CoveredTiles();
    QString message;
    Open(c.command, missing, AcceptError(&message));
    EXPECT_EQ(message, "File not found");
    EXPECT_EQ(VisiblePanels(), c.panels);
    EXPECT_EQ(Main->ListBox2->Count(), 0);
    EXPECT_EQ(Main->ListBox1->Items(), QStringList({"Jozef (png)", "Mária (bmp)"}));
    // "Kufor" never got to the next picture.
    EXPECT_EQ(CurrentEntry(), entry);
    EXPECT_EQ(CoveredTiles(), covered);
  }
}

// The dialog must add the default extension to a bare name, or typing the game's name opens nothing.
TEST_F(WindowTest, NameWithoutExtensionOpensThePxgFile) {
  GameWithPictures("Rodina", {"Jozef (png)", "Mária (bmp)"});
  Open(Main->Bodovanie1, kit::ToQ(PhotoFolder) + "/Rodina");
  EXPECT_EQ(Main->OpenDialog1->FileName, kit::ToQ(PhotoFolder) + "/Rodina.pxg");
  EXPECT_EQ(Main->ListBox1->Items(), QStringList({"Jozef (png)", "Mária (bmp)"}));
}

// The dialog must open in the photo folder, filter game files, and offer the file chosen last, by
// either command.
TEST_F(WindowTest, DialogOpensInThePhotoFolderAndOffersTheLastFile) {
  const QString game = GameWithPictures("Rodina", {"Jozef (png)"});
  QString folder, offered, filter;
  const auto look = [&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    folder = files->directory().absolutePath();
    offered = files->selectedFiles().value(0);
    filter = files->selectedNameFilter();
    files->reject();
  };
  Expect(look);
  Main->Bodovanie1->trigger();
  Done();
  EXPECT_EQ(folder, kit::ToQ(PhotoFolder));
  EXPECT_EQ(filter, "Vytvorené hry (*.pxg *.pxz)");

  Open(Main->Bodovanie1, game);
  Expect(look);
  Main->Skre1->trigger();
  Done();
  EXPECT_EQ(folder, kit::ToQ(PhotoFolder));
  EXPECT_EQ(offered, game);
}

// A game saved under an empty name is the file ".pxg", hidden on Linux: Qt's dialog left it out, and
// the game could never be opened again.
TEST_F(WindowTest, DialogListsTheGameSavedUnderAnEmptyName) {
  const QString hidden = GameWithPictures("", {"Jozef (png)"});
  GameWithPictures("Rodina", {"Mária (png)"});
  QStringList listed;
  Expect([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    auto* view = files->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    // The dialog reads the folder in a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 3000));
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
      listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
    ChooseFile(hidden)(dialog);
  });
  Main->Bodovanie1->trigger();
  Done();
  EXPECT_EQ(listed, QStringList({".pxg", "Rodina.pxg"}));
  EXPECT_EQ(Main->ListBox1->Items(), QStringList{"Jozef (png)"});
}

// "Ukončiť program" must close the game window and end the event loop with it; the hidden dialogs must
// not keep the program running.
TEST_F(WindowTest, ZavrieEndsTheProgram) {
  QTimer::singleShot(0, Main->Zavrie1, &QAction::trigger);
  // Ends the loop with another code should the program not end by itself; gone with the test, so that
  // it cannot end a later test's loop.
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  stop.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(Main->isVisible());
}

// A right-hand panel must take its room from the picture area only while it is visible: a hidden one
// taking room leaves a dead strip, a visible one not taking it lies over the picture.
TEST_F(WindowTest, RightPanelTakesRoomOnlyWhenVisible) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Mária (bmp)"});
  const QRect client = Main->Client->rect();
  const QRect besidePanel(0, 0, client.width() - 185, client.height());

  Open(Main->Bodovanie1, game);
  EXPECT_EQ(Main->Image1->geometry(), besidePanel);
  EXPECT_EQ(Main->Panel2->geometry(), QRect(client.width() - 185, 0, 185, client.height()));

  AddPlayer("Eva");
  Click(Main->Button5);
  EXPECT_EQ(Main->Image1->geometry(), besidePanel);
  EXPECT_EQ(Main->Panel1->geometry(), QRect(client.width() - 185, 0, 185, client.height()));

  Open(Main->Skre1, game);
  // The presenter toolbar is not aligned: it lies over the picture's corner and takes no room.
  EXPECT_EQ(Main->Image1->geometry(), client);
  EXPECT_EQ(Main->Panel3->geometry(), QRect(0, 0, 225, 25));
}

// Tiles left over from presenter mode span the whole width; the players list panel, and the player
// panel when "Hráme!" fails to draw a picture, must still be on top of them where they overlap, or the
// user has to uncover tiles to reach "Pridať" or the guess list.
TEST_F(WindowTest, ModePanelsStayAboveLeftoverTiles) {
  const auto reachable = [](QWidget* control) {
    QWidget* top = Main->Client->childAt(control->mapTo(Main->Client, control->rect().center()));
    return top == control || control->isAncestorOf(top);
  };
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)"}));
  WaitBannerDown();
  Open(Main->Bodovanie1, WriteGame("Prazdna", {}));
  ASSERT_EQ(CoveredTiles(), 100);
  for (QWidget* control : std::initializer_list<QWidget*>{Main->ListBox2, Main->Button3, Main->Button4, Main->Button5})
    EXPECT_TRUE(reachable(control)) << control->objectName().toStdString();

  AddPlayer("Eva");
  QString message;
  Expect(AcceptError(&message));
  Click(Main->Button5);
  Done();
  ASSERT_EQ(VisiblePanels(), "1");
  ASSERT_EQ(CoveredTiles(), 100);
  for (QWidget* control : std::initializer_list<QWidget*>{Main->ListBox1, Main->Button1, Main->Button2, Main->Pole})
    EXPECT_TRUE(reachable(control)) << control->objectName().toStdString();
}

}  // namespace
