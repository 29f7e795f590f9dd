// The game editor through the real program: its two commands and the states they leave, the OK rule,
// adding, removing, previewing and saving, and what a failed copy or save leaves behind.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/game_file.h"
#include "editor/Nova_Form.h"
#include "kit/list_box.h"
#include "picture/loader.h"
#include "kit/picture_box.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/photo_writer.h"

namespace {

namespace fs = std::filesystem;
using editor_testing::AcceptError;
using editor_testing::Bytes;
using editor_testing::Contents;
using editor_testing::EditorTest;
using editor_testing::Photo;
using testing_support::ModalDriver;

QString GamePath(const QString& name) { return kit::ToQ(PhotoFolder) + u'/' + name + QStringLiteral(".pxg"); }

// Where each control of the editor sits; a label's size follows its caption and is not checked.
struct Place {
  const char* name;
  QRect place;
  const char* text;
};

const Place kPlaces[] = {
    {"Bevel1", {8, 8, 353, 265}, nullptr},
    {"Label1", {16, 19, 0, 0}, "Názov hry:"},
    {"Edit1", {80, 16, 273, 21}, nullptr},
    {"Label2", {16, 48, 0, 0}, "Fotografie v hre:"},
    {"ListBox1", {16, 72, 201, 153}, nullptr},
    {"Image1", {224, 72, 129, 193}, nullptr},
    {"Button1", {16, 232, 75, 25}, "Pridať"},
    {"Button2", {96, 232, 75, 25}, "Odstrániť"},
    {"Button3", {176, 232, 75, 25}, "Premenovať"},
    {"Button4", {80, 288, 91, 25}, "OK"},
    {"Button5", {192, 288, 91, 25}, "Zrušiť"},
};

// Guards against controls misplaced or misnamed, a wrong tab order, and Enter or Escape closing the
// editor (it has no default and no cancel button).
TEST_F(EditorTest, WindowHasItsControlsTabOrderAndNoDefaultButtons) {
  const QString picture = Source(QStringLiteral("a.bmp"));
  InNewGame([&] {
    EXPECT_EQ(Nova->windowTitle(), QStringLiteral("Vytváranie novej hry"));
    EXPECT_EQ(Nova->size(), QSize(369, 324));
    for (const Place& row : kPlaces) {
      SCOPED_TRACE(row.name);
      auto* control = Nova->findChild<QWidget*>(QString::fromLatin1(row.name));
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->pos(), row.place.topLeft());
      if (!row.place.size().isEmpty()) {
        EXPECT_EQ(control->size(), row.place.size());
      }
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        EXPECT_EQ(button->text(), QString::fromUtf8(row.text));
      }
      if (auto* label = qobject_cast<QLabel*>(control)) {
        EXPECT_EQ(label->text(), QString::fromUtf8(row.text));
      }
    }
    EXPECT_TRUE(Nova->Button3->isVisibleTo(Nova));
    EXPECT_FALSE(Nova->Button3->isEnabled()) << "Premenovať without a selection";
    EXPECT_NE(Nova->findChild<QObject*>(QStringLiteral("OpenPictureDialog1")), nullptr);
    EXPECT_FALSE(Nova->CopyProgress->isVisibleTo(Nova));

    QStringList order;
    QWidget* at = Nova->Edit1;
    do {
      if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(Nova)) order << at->objectName();
      at = at->nextInFocusChain();
    } while (at != Nova->Edit1);
    order.removeAll(QString());  // Qt's own parts of the list box
    EXPECT_EQ(order, QStringList({"Edit1", "ListBox1", "Button1", "Button2", "Button3", "Button4", "Button5"}));

    TypeName(QStringLiteral("Trieda"));
    AddPicture(picture, QStringLiteral("Jozef"));
    ASSERT_TRUE(Nova->Button4->isEnabled());
    QTest::keyClick(Nova->Edit1, Qt::Key_Return);
    QTest::keyClick(Nova->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(Nova->isVisible());
    Nova->close();
    EXPECT_FALSE(Nova->isVisible()) << "the close box";
  });
  EXPECT_FALSE(fs::exists(Photo("Trieda.pxg"))) << "Enter or the close box saved the game";
}

// Guards against "Vytvoriť hru" leaving anything of the last game, and against OK enabled by a name
// alone, or staying disabled once a picture is added.
TEST_F(EditorTest, NewGameOpensEmptyAndOkNeedsANameAndAPicture) {
  const QString picture = Source(QStringLiteral("a.bmp"));
  const QString old = WriteGame(QStringLiteral("Stara"), {QStringLiteral("Adam (bmp)")});
  WritePicture(QStringLiteral("Adam.bmp"), 20, 20);
  // The editor as a changed game leaves it: a name, entries, a preview.
  InChangedGame(old, [&] { Select(0); });
  ASSERT_TRUE(Nova->Image1->HasPicture());

  InNewGame([&] {
    EXPECT_EQ(Nova->Edit1->text(), QString());
    EXPECT_EQ(Nova->ListBox1->Count(), 0);
    EXPECT_FALSE(Nova->Image1->HasPicture());
    EXPECT_FALSE(Nova->Button2->isEnabled());
    EXPECT_FALSE(Nova->Button4->isEnabled());
    TypeName(QStringLiteral("Trieda"));
    EXPECT_FALSE(Nova->Button4->isEnabled()) << "OK without a picture";
    AddPicture(picture, QStringLiteral("Jozef"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList{QStringLiteral("Jozef (bmp)")});
    EXPECT_TRUE(Nova->Button4->isEnabled());
    EXPECT_FALSE(Nova->Button2->isEnabled()) << "adding does not select";
    Click(Nova->Button5);
    EXPECT_FALSE(Nova->isVisible());
  });
  EXPECT_FALSE(fs::exists(Photo("Trieda.pxg"))) << "Zrušiť saved the game";
  EXPECT_TRUE(fs::exists(Photo("Jozef.bmp"))) << "the picture is copied when added, and stays";
}

// Guards against the OK rule ignoring blanks, against an add not enabling OK with an empty name (the game
// is then ".pxg"), and against OK staying enabled after the name is typed and deleted.
TEST_F(EditorTest, AddingEnablesOkWhateverTheNameAndTheNameRuleTakesOver) {
  const QString picture = Source(QStringLiteral("a.bmp"));
  InNewGame([&] {
    AddPicture(picture, QStringLiteral("Jozef"));
    EXPECT_TRUE(Nova->Button4->isEnabled());
    Click(Nova->Button4);
    EXPECT_FALSE(Nova->isVisible());
  });
  EXPECT_EQ(Bytes(Photo(".pxg")), "Jozef (bmp)\r\n");

  InNewGame([&] {
    AddPicture(picture, QStringLiteral("Jozef"));
    QTest::keyClicks(Nova->Edit1, QStringLiteral("x"));
    EXPECT_TRUE(Nova->Button4->isEnabled());
    QTest::keyClick(Nova->Edit1, Qt::Key_Backspace);
    EXPECT_FALSE(Nova->Button4->isEnabled());
    QTest::keyClicks(Nova->Edit1, QStringLiteral(" \t "));
    EXPECT_FALSE(Nova->Button4->isEnabled()) << "a name of blanks";
    QTest::keyClicks(Nova->Edit1, QStringLiteral("\u00A0"));
    EXPECT_TRUE(Nova->Button4->isEnabled()) << "a non-breaking space is not blank";
  });
}

// Guards against "Zmeniť vytvorenú hru" sorting the entries, applying the OK rule after filling the list,
// or resetting the remove button, and against a selection not bringing OK up to date.
TEST_F(EditorTest, ChangeGameAsFirstUseShowsTheGameWithOkDisabledUntilASelection) {
  const QString game =
      WriteGame(QStringLiteral("Trieda 4.A"), {QStringLiteral("Zuzana (bmp)"), QStringLiteral("Adam (bmp)")});
  WritePicture(QStringLiteral("Adam.bmp"), 30, 50);
  InChangedGame(game, [&] {
    EXPECT_EQ(Nova->Edit1->text(), QStringLiteral("Trieda 4.A"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Zuzana (bmp)", "Adam (bmp)"}));
    EXPECT_EQ(Nova->ListBox1->ItemIndex(), -1);
    EXPECT_FALSE(Nova->Button4->isEnabled());
    EXPECT_TRUE(Nova->Button2->isEnabled()) << "the remove button keeps its first state";
    Select(1);
    EXPECT_TRUE(Nova->Button4->isEnabled());
    EXPECT_EQ(Nova->Image1->Picture().size(), QSize(30, 50));
  });
}

enum class Before { Nothing, GameCreated, NameLeftInBox };

struct OkAfterChange {
  const char* name;
  Before before;
  const char* game;
  QStringList entries;
  bool okEnabled;
  bool removeEnabled;
};

void PrintTo(const OkAfterChange& row, std::ostream* out) { *out << row.name; }

class ChangeGameOkState : public EditorTest, public ::testing::WithParamInterface<OkAfterChange> {};

// Guards against the OK rule of "Zmeniť vytvorenú hru" running against the list just read instead of the
// list the editor was left with, and against it running when the name did not change.
TEST_P(ChangeGameOkState, OkFollowsTheListAsTheEditorWasLeft) {
  const OkAfterChange& row = GetParam();
  const QString picture = Source(QStringLiteral("a.bmp"));
  if (row.before == Before::GameCreated) {
    InNewGame([&] {
      TypeName(QStringLiteral("Prva"));
      AddPicture(picture, QStringLiteral("Jozef"));
      Click(Nova->Button4);
    });
  } else if (row.before == Before::NameLeftInBox) {
    InNewGame([&] {
      TypeName(QString::fromUtf8(row.game));
      Click(Nova->Button5);
    });
  }
  const QString game = WriteGame(QString::fromUtf8(row.game), row.entries);
  InChangedGame(game, [&] {
    EXPECT_EQ(Nova->Edit1->text(), QString::fromUtf8(row.game));
    EXPECT_EQ(Nova->ListBox1->Items(), row.entries);
    EXPECT_EQ(Nova->Button4->isEnabled(), row.okEnabled);
    EXPECT_EQ(Nova->Button2->isEnabled(), row.removeEnabled);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Editor, ChangeGameOkState,
    ::testing::Values(
        // At the first use the list is empty when the new name arrives.
        OkAfterChange{"FirstUse", Before::Nothing, "Trieda", {"Adam (bmp)"}, false, true},
        // The game named "" leaves the empty box unchanged: OK keeps the state it was created with.
        OkAfterChange{"FirstUseUnchangedName", Before::Nothing, "", {"Adam (bmp)"}, true, true},
        // The entries of the game saved before count, even though the game opened now is empty.
        OkAfterChange{"AfterAGameWasCreated", Before::GameCreated, "Trieda", {}, true, false},
        // The name left in the box is the game's: no change, so OK stays as the empty list left it.
        OkAfterChange{"SameNameLeftInTheBox", Before::NameLeftInBox, "Trieda", {"Adam (bmp)"}, false, false}),
    [](const ::testing::TestParamInfo<OkAfterChange>& info) { return std::string(info.param.name); });

// Guards against a name box cut at the wrong place, and against the untitled-file rule of the name
// routines ("Bez mena" keeps the whole path) being lost on the way.
TEST_F(EditorTest, ChangeGameNamesTheGameAfterItsFile) {
  const QString inPhotos = WriteGame(QStringLiteral("Trieda 4.A"), {QStringLiteral("Adam (bmp)")});
  fs::create_directories(work_ / "Bez mena");
  fs::copy_file(kit::ToStd(inPhotos), work_ / "Bez mena" / "Hra.pxg");
  const struct {
    QString path;
    QString name;
  } rows[] = {
      {inPhotos, QStringLiteral("Trieda 4.A")},
      {kit::ToQ((work_ / "Bez mena" / "Hra.pxg").string()), kit::ToQ((work_ / "Bez mena" / "Hra").string())},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    InChangedGame(row.path, [&] {
      EXPECT_EQ(Nova->Edit1->text(), row.name);
      EXPECT_EQ(Nova->ListBox1->Items(), QStringList{QStringLiteral("Adam (bmp)")});
    });
  }
}

// Guards against the editor opening on a game that cannot be read, and against the name box being
// restored when it fails.
TEST_F(EditorTest, ChangeGameOfAMissingFileShowsTheErrorAndNotTheEditor) {
  Photos();
  QString message;
  ModalDriver driver;
  driver.Then(testing_support::ChooseFile(GamePath(QStringLiteral("Nie je")))).Then(AcceptError(&message));
  Main->Zmenivytvorenhru1->trigger();
  driver.ExpectAllAnswered();
  EXPECT_EQ(message, QStringLiteral("File not found"));
  EXPECT_FALSE(Nova->isVisible());
  EXPECT_EQ(Nova->Edit1->text(), QStringLiteral("Nie je"));
}

// Guards against "Odstrániť" updating the preview, the remove button or OK, deleting the picture file,
// or a game without entries being written as anything but 0 bytes.
TEST_F(EditorTest, RemovingTheLastEntryKeepsPreviewAndOkAndSavesAnEmptyGame) {
  const QString picture = Source(QStringLiteral("a.bmp"), 50, 60);
  InNewGame([&] {
    TypeName(QStringLiteral("Prazdna"));
    AddPicture(picture, QStringLiteral("Jozef"));
    Select(0);
    ASSERT_EQ(Nova->Image1->Picture().size(), QSize(50, 60));
    Click(Nova->Button2);
    EXPECT_EQ(Nova->ListBox1->Count(), 0);
    EXPECT_EQ(Nova->Image1->Picture().size(), QSize(50, 60)) << "the preview keeps the removed picture";
    EXPECT_TRUE(Nova->Button2->isEnabled());
    Click(Nova->Button2);  // nothing selected: nothing happens
    EXPECT_TRUE(Nova->Button4->isEnabled());
    Click(Nova->Button4);
    EXPECT_FALSE(Nova->isVisible());
  });
  ASSERT_TRUE(fs::exists(Photo("Prazdna.pxg")));
  EXPECT_EQ(fs::file_size(Photo("Prazdna.pxg")), 0u);
  EXPECT_EQ(Bytes(Photo("Jozef.bmp")), Bytes(kit::ToStd(picture)));
}

// Guards against a failed preview clearing the picture shown before, or running the OK rule; the remove
// button is already enabled when the load fails.
TEST_F(EditorTest, PictureThatFailsToLoadShowsTheErrorAndKeepsThePreview) {
  WritePicture(QStringLiteral("Adam.bmp"), 30, 40);
  const QString game = WriteGame(QStringLiteral("Hra"), {"Chyba (bmp)", "Adam (bmp)", "Text (txt)"});
  InNewGame([&] { Click(Nova->Button5); });  // remove button and OK disabled, list empty
  InChangedGame(game, [&] {
    ASSERT_FALSE(Nova->Button4->isEnabled());
    ASSERT_FALSE(Nova->Button2->isEnabled());
    QString message;
    Select(0, AcceptError(&message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot load the picture \"") + kit::ToQ(PhotoFolder) +
                                   QStringLiteral("/Chyba.bmp\"")))
        << message.toStdString();
    EXPECT_TRUE(Nova->Button2->isEnabled());
    EXPECT_FALSE(Nova->Button4->isEnabled()) << "the OK rule ran after a failed load";
    EXPECT_FALSE(Nova->Image1->HasPicture());

    Select(1);
    EXPECT_TRUE(Nova->Button4->isEnabled());
    Select(2, AcceptError(&message));
    EXPECT_EQ(message, QStringLiteral("Unknown picture file extension (.txt)"));
    EXPECT_EQ(Nova->Image1->Picture().size(), QSize(30, 40)) << "the preview lost its picture";
  });
}

// Guards the whole way from the pictures to the game file, byte for byte in Windows-1250, and that the
// game plays at once in presenter mode.
TEST_F(EditorTest, WorkedExampleSavesTheGameByteForByteAndPlaysIt) {
  const QString jozef = Source(QStringLiteral("IMG_0012.JPG"), 300, 400);
  const QString maria = Source(QStringLiteral("maria.jpeg"), 60, 80);
  InNewGame([&] {
    AddPicture(jozef, QStringLiteral("Jozef Novák"));
    AddPicture(maria, QStringLiteral("Mária Kováčová"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Jozef Novák (JPG)", "Mária Kováčová (jpeg)"}));
    Select(0);
    EXPECT_EQ(Nova->Image1->sizeHint(), QSize(300, 400)) << "the preview shows the picture unscaled";
    EXPECT_EQ(Nova->Image1->Picture().size(), QSize(129, 193)) << "the preview keeps only the middle it shows";
    EXPECT_EQ(Nova->Image1->size(), QSize(129, 193));
    TypeName(QStringLiteral("Trieda 4.A"));
    Click(Nova->Button4);
    EXPECT_FALSE(Nova->isVisible());
  });
  const auto files = Contents(PhotoFolder);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Jozef Novák.JPG", "Mária Kováčová.jpeg", "Trieda 4.A.pxg"}));
  EXPECT_EQ(Bytes(Photo("Jozef Novák.JPG")), Bytes(kit::ToStd(jozef)));
  EXPECT_EQ(Bytes(Photo("Mária Kováčová.jpeg")), Bytes(kit::ToStd(maria)));
  const std::string game = Bytes(Photo("Trieda 4.A.pxg"));
  EXPECT_EQ(game.size(), 42u);
  EXPECT_EQ(game, "Jozef Nov\xE1k (JPG)\r\nM\xE1ria Kov\xE1\xE8ov\xE1 (jpeg)\r\n");

  ModalDriver driver;
  driver.Then(testing_support::ChooseFile(GamePath(QStringLiteral("Trieda 4.A"))));
  Main->Skre1->trigger();
  driver.ExpectAllAnswered();
  EXPECT_TRUE(Main->PresenterToolbarShown());
  EXPECT_EQ(Main->ListBox1->Items(), QStringList({"Jozef Novák (JPG)", "Mária Kováčová (jpeg)"}));
  EXPECT_EQ(CurrentEntry(), QStringLiteral("Jozef Novák (JPG)"));
  EXPECT_EQ(Main->Image1->Picture().size(), QSize(300, 400));
}

// Guards against a name copied with its line break (from a spreadsheet cell or a class list) giving a
// game file that reads back as other, broken entries whose pictures cannot load.
TEST_F(EditorTest, NamesPastedWithLineBreaksSaveAGameThatReadsBackAsShown) {
  const QString picture = Source(QStringLiteral("a.bmp"));
  const auto paste = [](QLineEdit* edit, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  };
  const auto pasteName = [&](const QString& text) {
    return [=](QWidget* dialog) {
      paste(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")), text);
      testing_support::ClickButton(QStringLiteral("OKBtn"))(dialog);
    };
  };
  InNewGame([&] {
    Add({testing_support::ChooseFile(picture), pasteName(QStringLiteral("Jozef Novák\r\n"))});
    Add({testing_support::ChooseFile(picture), pasteName(QStringLiteral("Mária\nKováčová"))});
    paste(Nova->Edit1, QStringLiteral("Trieda 4.A\n"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Jozef Novák (bmp)", "Mária Kováčová (bmp)"}));
    Click(Nova->Button4);
    EXPECT_FALSE(Nova->isVisible());
  });
  EXPECT_EQ(ReadGameFile(kit::ToStd(GamePath(QStringLiteral("Trieda 4.A")))),
            (std::vector<std::string>{"Jozef Novák (bmp)", "Mária Kováčová (bmp)"}));
  EXPECT_TRUE(fs::exists(Photo("Jozef Novák.bmp")));
  EXPECT_TRUE(fs::exists(Photo("Mária Kováčová.bmp")));
}

// Qt gives Enter only to default buttons, and the editor has none: Enter on a focused button did
// nothing. Each button must take Enter (and the keypad's Enter) itself.
TEST_F(EditorTest, EnterPressesTheFocusedButton) {
  const QString picture = Source(QStringLiteral("a.bmp"));
  const auto enter = [](QPushButton* button, Qt::Key key = Qt::Key_Return) {
    button->setFocus();
    QTest::keyClick(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  };
  InNewGame([&] {
    TypeName(QStringLiteral("Trieda"));
    {
      ModalDriver driver;
      driver.Then(testing_support::ChooseFile(picture))
          .Then(testing_support::TypeAndClick(QStringLiteral("Edit1"), QStringLiteral("Jozef"), QStringLiteral("OKBtn")));
      enter(Nova->Button1);
      driver.ExpectAllAnswered("after Enter on Pridať");
    }
    AddPicture(picture, QStringLiteral("Karol"));
    Select(1);
    enter(Nova->Button2, Qt::Key_Enter);
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList{QStringLiteral("Jozef (bmp)")});
    enter(Nova->Button4, Qt::Key_Enter);
    EXPECT_FALSE(Nova->isVisible());
  });
  EXPECT_EQ(Bytes(Photo("Trieda.pxg")), "Jozef (bmp)\r\n");
  InNewGame([&] {
    TypeName(QStringLiteral("Ina"));
    AddPicture(picture, QStringLiteral("Jozef"));
    enter(Nova->Button5);
    EXPECT_FALSE(Nova->isVisible());
  });
  EXPECT_FALSE(fs::exists(Photo("Ina.pxg")));
}

// Guards against saving a changed game anywhere but under the name in the box: the same name replaces
// the game, a new name writes a new game and leaves the old one.
TEST_F(EditorTest, SavingAChangedGameReplacesItOrWritesItUnderTheNewName) {
  const QString picture = Source(QStringLiteral("b.bmp"));
  const QString game = WriteGame(QStringLiteral("Trieda"), {QStringLiteral("Adam (bmp)")});
  InChangedGame(game, [&] {
    AddPicture(picture, QStringLiteral("Beata"));
    Click(Nova->Button4);
  });
  const std::string replaced = "Adam (bmp)\r\nBeata (bmp)\r\n";
  EXPECT_EQ(Bytes(Photo("Trieda.pxg")), replaced);

  InChangedGame(game, [&] {
    TypeName(QStringLiteral("Trieda 2"));
    EXPECT_TRUE(Nova->Button4->isEnabled());
    Click(Nova->Button4);
    EXPECT_FALSE(Nova->isVisible());
  });
  EXPECT_EQ(Bytes(Photo("Trieda 2.pxg")), replaced);
  EXPECT_EQ(Bytes(Photo("Trieda.pxg")), replaced) << "renaming touched the old game";
}

// Guards against a cancelled picture dialog or name prompt adding an entry or creating the photo folder.
TEST_F(EditorTest, CancelledAddChangesNothing) {
  const QString picture = Source(QStringLiteral("a.bmp"));
  const auto cancelled =
      testing_support::TypeAndClick(QStringLiteral("Edit1"), QStringLiteral("Jozef"), QStringLiteral("CancelBtn"));
  const struct {
    const char* how;
    std::vector<ModalDriver::Answer> answers;
  } rows[] = {
      {"picture dialog cancelled", {testing_support::CancelDialog()}},
      {"name prompt cancelled", {testing_support::ChooseFile(picture), cancelled}},
      {"name prompt closed by its close box",
       {testing_support::ChooseFile(picture), [](QWidget* prompt) { prompt->close(); }}},
  };
  InNewGame([&] {
    TypeName(QStringLiteral("Trieda"));
    for (const auto& row : rows) {
      SCOPED_TRACE(row.how);
      ModalDriver driver;
      for (const auto& answer : row.answers) driver.Then(answer);
      QTest::mouseClick(Nova->Button1, Qt::LeftButton);
      driver.ExpectAllAnswered();
      EXPECT_EQ(Nova->ListBox1->Count(), 0);
      EXPECT_FALSE(Nova->Button4->isEnabled());
      EXPECT_FALSE(fs::exists(PhotoFolder));
    }
  });
}

// Guards against a person's name leading the copy out of the photo folder: refused before any folder or
// file is made.
TEST_F(EditorTest, NamesThatLeadOutOfThePhotoFolderAreRefused) {
  const QString picture = Source(QStringLiteral("a.bmp"));
  InNewGame([&] {
    for (const char* name : {"a/b", "../Jozef", "..", "."}) {
      SCOPED_TRACE(name);
      QString message;
      AddPicture(picture, QString::fromUtf8(name), AcceptError(&message));
      EXPECT_EQ(message, QStringLiteral("Invalid filename"));
      EXPECT_EQ(Nova->ListBox1->Count(), 0);
      EXPECT_FALSE(Nova->Button4->isEnabled());
      EXPECT_FALSE(fs::exists(PhotoFolder));
    }
  });
  EXPECT_FALSE(fs::exists(work_ / "Jozef.bmp")) << "the copy left the photo folder";
}

// Guards against the copy of a picture from the photo folder onto itself emptying or damaging it.
TEST_F(EditorTest, PictureFromThePhotoFolderUnderItsOwnNameStaysIntact) {
  const QString picture = WritePicture(QStringLiteral("Jozef.jpg"), 60, 40);
  const std::string before = Bytes(kit::ToStd(picture));
  InNewGame([&] {
    AddPicture(picture, QStringLiteral("Jozef"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList{QStringLiteral("Jozef (jpg)")});
    Select(0);
    EXPECT_EQ(Nova->Image1->Picture().size(), QSize(60, 40));
  });
  EXPECT_EQ(Bytes(kit::ToStd(picture)), before);
}

enum class Failure { PhotoFolderIsAFile, SourceGoneBeforeCopy, ReadOnlyPhotoFolder, DiskFull };

struct CopyFailure {
  const char* name;
  Failure failure;
  const char* message;
};

void PrintTo(const CopyFailure& row, std::ostream* out) { *out << row.name; }

class FailedCopy : public EditorTest, public ::testing::WithParamInterface<CopyFailure> {};

// Guards against a failed copy passing for a success: the error must show, no entry be added, OK stay
// as it was, the controls come back, and nothing in the photo folder be lost or left half-written.
TEST_P(FailedCopy, ShowsTheErrorAndAddsNothing) {
  const CopyFailure& row = GetParam();
  const QString source = Source(QStringLiteral("big.bmp"), 300, 200);
  switch (row.failure) {
    case Failure::PhotoFolderIsAFile:
      std::ofstream(PhotoFolder) << "not a folder";
      break;
    case Failure::SourceGoneBeforeCopy:
      break;
    case Failure::ReadOnlyPhotoFolder:
      // Permission bits do not stop root: as root only a read-only mount does.
      if (!MountPhotoFolder("size=1m") && ::geteuid() == 0) GTEST_SKIP() << "the read-only mount failed";
      WritePicture(QStringLiteral("Jozef.bmp"), 10, 10);
      MakePhotoFolderReadOnly();
      break;
    case Failure::DiskFull:
      if (!MountPhotoFolder("size=64k")) GTEST_SKIP() << "mounting a small file system needs root";
      WritePicture(QStringLiteral("Jozef.bmp"), 10, 10);
      break;
  }
  const auto before = Contents(PhotoFolder);
  InNewGame([&] {
    TypeName(QStringLiteral("Trieda"));
    QString message;
    const auto prompt =
        testing_support::TypeAndClick(QStringLiteral("Edit1"), QStringLiteral("Jozef"), QStringLiteral("OKBtn"));
    Add({testing_support::ChooseFile(source),
         [&](QWidget* dialog) {
           if (row.failure == Failure::SourceGoneBeforeCopy) fs::remove(kit::ToStd(source));
           prompt(dialog);
         },
         AcceptError(&message)});
    EXPECT_EQ(message, QString::fromUtf8(row.message));
    EXPECT_EQ(Nova->ListBox1->Count(), 0);
    EXPECT_FALSE(Nova->Button4->isEnabled());
    EXPECT_TRUE(Nova->Button1->isEnabled());
    EXPECT_TRUE(Nova->Edit1->isEnabled());
    EXPECT_FALSE(Nova->CopyProgress->isVisible());
    EXPECT_TRUE(Nova->isVisible());
  });
  EXPECT_EQ(Contents(PhotoFolder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, FailedCopy,
    ::testing::Values(CopyFailure{"PhotoFolderIsAFile", Failure::PhotoFolderIsAFile, "File not found"},
                      CopyFailure{"SourceGoneBeforeCopy", Failure::SourceGoneBeforeCopy, "File not found"},
                      CopyFailure{"ReadOnlyPhotoFolder", Failure::ReadOnlyPhotoFolder, "File access denied"},
                      CopyFailure{"DiskFull", Failure::DiskFull, "Disk full"}),
    [](const ::testing::TestParamInfo<CopyFailure>& info) { return std::string(info.param.name); });

// Guards against a failed save closing the editor, losing its contents or damaging the old game, and
// against OK not working again once there is room.
TEST_F(EditorTest, FullDiskOnSaveKeepsTheEditorAndTheOldGame) {
  if (!MountPhotoFolder("size=256k")) GTEST_SKIP() << "mounting a small file system needs root";
  const QString game = WriteGame(QStringLiteral("Trieda"), {QStringLiteral("Stará (bmp)")});
  const std::string old = Bytes(kit::ToStd(game));
  const QString picture = Source(QStringLiteral("a.bmp"), 20, 20);
  InNewGame([&] {
    TypeName(QStringLiteral("Trieda"));
    AddPicture(picture, QStringLiteral("Jozef"));
    FillPhotoFolder();
    QString message;
    Click(Nova->Button4, AcceptError(&message));
    EXPECT_EQ(message, QStringLiteral("Disk full"));
    EXPECT_TRUE(Nova->isVisible());
    EXPECT_EQ(Nova->Edit1->text(), QStringLiteral("Trieda"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList{QStringLiteral("Jozef (bmp)")});
    EXPECT_TRUE(Nova->Button4->isEnabled());
    EXPECT_EQ(Bytes(kit::ToStd(game)), old);

    fs::remove(Photo("filler"));
    Click(Nova->Button4);
    EXPECT_FALSE(Nova->isVisible());
  });
  EXPECT_EQ(Bytes(kit::ToStd(game)), "Jozef (bmp)\r\n");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : Contents(PhotoFolder)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Jozef.bmp", "Trieda.pxg"})) << "a temporary file was left";
}

// Counts the paint events of a widget, to tell that the window kept painting.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Guards against the editor's handlers running in the middle of a copy (OK saving the game without the
// picture, a second add, a close) and against a copy that freezes the window or shows no progress.
TEST_F(EditorTest, ControlsAreHeldWhileAPictureIsCopied) {
  const QString picture = Source(QStringLiteral("big.bmp"), 400, 300);  // 360 KB: about 180 blocks
  InNewGame([&] {
    TypeName(QStringLiteral("Trieda"));
    QWidget* const controls[] = {Nova->Edit1, Nova->ListBox1, Nova->Button1,
                                 Nova->Button2, Nova->Button4, Nova->Button5};
    int checks = 0;
    int enabledSeen = 0;
    bool closed = false;
    std::vector<int> progress;
    PaintCounter painting;
    Nova->CopyProgress->installEventFilter(&painting);
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (!Nova->CopyProgress->isVisible()) return;
      ++checks;
      for (QWidget* control : controls) enabledSeen += control->isEnabled();
      progress.push_back(Nova->CopyProgress->value());
      QTest::mouseClick(Nova->Button4, Qt::LeftButton);
      QTest::mouseClick(Nova->Button1, Qt::LeftButton);
      QTest::keyClicks(Nova->Edit1, QStringLiteral("x"));
      Nova->close();
      closed = closed || !Nova->isVisible();
    });
    probe.start();
    AddPicture(picture, QStringLiteral("Jozef"));
    probe.stop();
    Nova->CopyProgress->removeEventFilter(&painting);

    EXPECT_GE(checks, 3) << "the copy let no events through";
    EXPECT_EQ(enabledSeen, 0) << "a control was left enabled during the copy";
    EXPECT_FALSE(closed) << "the close box closed the editor mid-copy";
    EXPECT_GE(painting.paints, 2) << "the progress bar was not repainted during the copy";
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), progress.back());
    EXPECT_FALSE(Nova->CopyProgress->isVisible());

    EXPECT_TRUE(Nova->isVisible());
    EXPECT_EQ(Nova->Edit1->text(), QStringLiteral("Trieda"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList{QStringLiteral("Jozef (bmp)")});
    EXPECT_TRUE(Nova->Button1->isEnabled());
    EXPECT_TRUE(Nova->Edit1->isEnabled());
    EXPECT_TRUE(Nova->ListBox1->isEnabled());
    EXPECT_FALSE(Nova->Button2->isEnabled()) << "the remove button lost the state it had before";
    EXPECT_TRUE(Nova->Button4->isEnabled());
  });
  EXPECT_FALSE(fs::exists(Photo("Trieda.pxg"))) << "OK ran during the copy";
  EXPECT_EQ(Bytes(Photo("Jozef.bmp")), Bytes(kit::ToStd(picture)));
}

// A picture larger than the picture area of scoring play on the editor's screen, and what each answer
// to the question stores.
struct BigPicture {
  const char* label;
  const char* source;  // written here, 1.5 times the room wide and 1.25 times its height
  bool transparent;
  bool yes;
  const char* stored;  // the file in the photo folder
  const char* entry;
};

void PrintTo(const BigPicture& row, std::ostream* out) { *out << row.label; }

class AddingABigPicture : public EditorTest, public ::testing::WithParamInterface<BigPicture> {};

// Guards against a photograph stored too big for the screen without asking, a question with the wrong
// sizes, a scaled copy that is cut, stretched or in the wrong format, an entry that names the wrong
// extension, and "Nie" changing the picture.
TEST_P(AddingABigPicture, AsksAndStoresTheAnsweredPicture) {
  const BigPicture& row = GetParam();
  const QSize room = Main->ScoringPictureRoom(Nova->screen());
  const QSize big(room.width() * 3 / 2, room.height() * 5 / 4);
  QImage image(big, QImage::Format_ARGB32);
  image.fill(row.transparent ? QColor(200, 40, 40, 100) : QColor(200, 40, 40));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) image.setPixelColor(x, y, Qt::blue);  // the top left stays the top left
  }
  const QString source = Source(QString::fromUtf8(row.source));
  ASSERT_TRUE(image.save(source));
  // Both sides of the picture are too large for the room: the width decides.
  const QSize fitted(room.width(), big.height() * room.width() / big.width());

  QString question;
  InNewGame([&] {
    AddPicture(source, QStringLiteral("Jana"), [&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      question = message->text();
      EXPECT_EQ(message->defaultButton()->text(), QStringLiteral("Áno"));
      testing_support::ClickButton(row.yes ? QStringLiteral("Yes") : QStringLiteral("No"))(box);
    });
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList(QString::fromUtf8(row.entry)));
  });
  EXPECT_EQ(question, QStringLiteral("Fotografia má %1 × %2 bodov a na obrazovku sa nezmestí celá. "
                                     "Uložiť ju zmenšenú na %3 × %4 bodov?")
                          .arg(big.width())
                          .arg(big.height())
                          .arg(fitted.width())
                          .arg(fitted.height()));
  const fs::path stored = Photo(row.stored);
  ASSERT_TRUE(fs::exists(stored));
  EXPECT_EQ(Contents(PhotoFolder).size(), 1u) << "nothing else is left in the photo folder";
  if (!row.yes) {
    EXPECT_EQ(Bytes(stored), Bytes(kit::ToStd(source)));
    return;
  }
  const QImage scaled = picture::LoadPicture(kit::ToQ(stored.string()));
  EXPECT_EQ(scaled.size(), fitted);
  EXPECT_EQ(scaled.hasAlphaChannel(), row.transparent);
  const QColor corner = scaled.pixelColor(5, 5);
  const QColor middle = scaled.pixelColor(fitted.width() / 2, fitted.height() / 2);
  EXPECT_GT(corner.blue(), corner.red()) << "the picture keeps its way up";
  EXPECT_NEAR(middle.red(), 200, 6);
  EXPECT_NEAR(middle.green(), 40, 6);
  if (row.transparent) {
    EXPECT_NEAR(middle.alpha(), 100, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editor, AddingABigPicture,
    ::testing::Values(BigPicture{"JpegYes", "IMG_0001.JPG", false, true, "Jana.jpg", "Jana (jpg)"},
                      BigPicture{"JpegNo", "IMG_0001.JPG", false, false, "Jana.JPG", "Jana (JPG)"},
                      BigPicture{"OpaquePngYes", "scan.png", false, true, "Jana.jpg", "Jana (jpg)"},
                      BigPicture{"TransparentPngYes", "cutout.png", true, true, "Jana.png", "Jana (png)"},
                      BigPicture{"PngNo", "scan.png", false, false, "Jana.png", "Jana (png)"}),
    [](const ::testing::TestParamInfo<BigPicture>& info) { return std::string(info.param.label); });

// Guards against a question for a picture that fits, which must be copied byte for byte; the room is the
// edge that still fits.
TEST_F(EditorTest, PictureThatFitsIsCopiedWithoutAQuestion) {
  const QSize room = Main->ScoringPictureRoom(Nova->screen());
  const QString source = Source(QStringLiteral("fits.png"), room.width(), room.height());
  InNewGame([&] { AddPicture(source, QStringLiteral("Jana")); });  // an unexpected question fails here
  EXPECT_EQ(Bytes(Photo("Jana.png")), Bytes(kit::ToStd(source)));
}

// Guards against judging a photograph by its stored size: one stored sideways that fits only as stored
// must be asked about with its turned size, and stored the way up it was taken.
TEST_F(EditorTest, PictureIsJudgedAndScaledTheWayUpItWasTaken) {
  const QSize room = Main->ScoringPictureRoom(Nova->screen());
  // Fits the room as stored, not turned.
  const QSize stored = room.width() < room.height() ? QSize(room.width() - 15, room.width() + 10)
                                                    : QSize(room.height() + 10, room.height() - 15);
  ASSERT_TRUE(stored.width() <= room.width() && stored.height() <= room.height());
  QImage image(stored, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  for (int y = 0; y < stored.height(); ++y) {
    for (int x = 0; x < 40; ++x) image.setPixelColor(x, y, Qt::blue);  // the left edge, turned to the top
  }
  const QString source = Source(QStringLiteral("IMG_0002.JPG"));
  {
    std::ofstream out(kit::ToStd(source), std::ios::binary | std::ios::trunc);
    const QByteArray bytes = JpegWithOrientation(EncodeJpeg(image, JpegColour::Rgb, 90), 6);
    out.write(bytes.constData(), bytes.size());
  }
  const QSize turned = stored.transposed();
  const QSize fitted = turned.scaled(room, Qt::KeepAspectRatio);
  QString question;
  InNewGame([&] {
    AddPicture(source, QStringLiteral("Jana"), [&](QWidget* box) {
      question = qobject_cast<QMessageBox*>(box)->text();
      testing_support::ClickButton(QStringLiteral("Yes"))(box);
    });
  });
  const QString asked = QStringLiteral("Fotografia má %1 × %2 bodov").arg(turned.width()).arg(turned.height());
  EXPECT_TRUE(question.startsWith(asked)) << question.toStdString();
  const QImage scaled = picture::LoadPicture(kit::ToQ(Photo("Jana.jpg").string()));
  EXPECT_EQ(scaled.size(), fitted);
  const QColor top = scaled.pixelColor(fitted.width() / 2, 3);
  const QColor bottom = scaled.pixelColor(fitted.width() / 2, fitted.height() - 4);
  EXPECT_GT(top.blue(), top.red()) << "the stored left edge is the top";
  EXPECT_GT(bottom.red(), bottom.blue());
}

}  // namespace
