// Many photographs at once: picked together, dropped, pasted; the batch window's rows and names; storing
// them on workers (a stop in the middle, a file of that name already there); a picture from the clipboard;
// and "Premenovať".
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <fstream>

#include "data/game_file.h"
#include "editor/Davka_Form.h"
#include "editor/Nova_Form.h"
#include "kit/list_box.h"
#include "kit/settings.h"
#include "kit/text.h"
#include "picture/loader.h"
#include "play/Main_Form.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using editor_testing::AcceptError;
using editor_testing::Bytes;
using editor_testing::Contents;
using editor_testing::EditorTest;
using editor_testing::Photo;
using testing_support::ModalDriver;

// Answers the batch window: checks or fills it, then presses the button of that name (none: leaves it).
ModalDriver::Answer InBatch(const std::function<void(TDavka*)>& inside, const QString& button = "DavkaOK") {
  return [=](QWidget* dialog) {
    auto* batch = qobject_cast<TDavka*>(dialog);
    ASSERT_NE(batch, nullptr) << "not the batch window: " << dialog->objectName().toStdString();
    inside(batch);
    if (!button.isEmpty()) testing_support::ClickButton(button)(dialog);
  };
}

QStringList Names(TDavka* batch) {
  QStringList names;
  for (int i = 0; i < batch->RowCount(); ++i) names << batch->NameBox(i)->text();
  return names;
}

QStringList Reasons(TDavka* batch) {
  QStringList reasons;
  for (int i = 0; i < batch->RowCount(); ++i) reasons << batch->Reason(i)->text();
  return reasons;
}

// A file dialog: picks these files of one folder together, as Ctrl-clicks in the list do.
ModalDriver::Answer PickTogether(const QStringList& paths) {
  return [paths](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->setDirectory(QFileInfo(paths.first()).absolutePath());
    QStringList quoted;
    for (const QString& path : paths) quoted << u'"' + QFileInfo(path).fileName() + u'"';
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(quoted.join(u' '));
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
  };
}

class BatchTest : public EditorTest {
protected:
  // Drops the files on the editor as a file manager does; what opens is answered as the driver is told.
  void Drop(const QStringList& paths, ModalDriver& driver, int answers) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Qt hands a drop only to the widget that its drag manager entered, which needs a real drag: the event
    // goes to the window's own handler instead.
    static_cast<QObject*>(Nova)->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Answered() == answers; }, 10000));
  }

  // Ctrl+V (or Shift+Insert) in the entry list, with the clipboard holding `data`.
  void Paste(QMimeData* data, std::initializer_list<ModalDriver::Answer> answers, bool shiftInsert = false) {
    QApplication::clipboard()->setMimeData(data);
    ModalDriver driver;
    for (const auto& answer : answers) driver.Then(answer);
    // The keys are the editor's while it is the active window, as it is again once a prompt closes.
    Nova->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Nova));
    Nova->ListBox1->setFocus();
    if (shiftInsert) QTest::keyClick(Nova->ListBox1, Qt::Key_Insert, Qt::ShiftModifier);
    else QTest::keyClick(Nova->ListBox1, Qt::Key_V, Qt::ControlModifier);
    driver.ExpectAllAnswered("after the paste");
  }
};

// Guards against several picked files taking the single path, rows out of order or with wrong proposals,
// thumbnails not turned, and entries or files that do not follow the rows.
TEST_F(BatchTest, SeveralPickedFilesAreAddedThroughTheBatchWindow) {
  const QString first = Source(QStringLiteral("IMG_0001.jpg"), 300, 200);
  const QString second = Source(QStringLiteral("Mária_Kováčová.png"), 40, 60);
  InNewGame([&] {
    Add({PickTogether({first, second}), InBatch([&](TDavka* batch) {
           EXPECT_EQ(batch->windowTitle(), QStringLiteral("Pridanie fotografií"));
           ASSERT_EQ(batch->RowCount(), 2);
           EXPECT_EQ(Names(batch), QStringList({"", "Mária Kováčová"}));
           EXPECT_EQ(Reasons(batch), QStringList({"Chýba meno.", ""}));
           EXPECT_FALSE(batch->DavkaOK->isEnabled());
           EXPECT_EQ(batch->DavkaOK->text(), QStringLiteral("Pridať 2 fotografie"));
           QTest::keyClicks(batch->NameBox(0), QStringLiteral("Jozef"));
           EXPECT_TRUE(batch->DavkaOK->isEnabled());
           EXPECT_TRUE(QTest::qWaitFor([&] { return !batch->Thumbnail(0)->pixmap().isNull(); }, 5000));
           EXPECT_EQ(batch->Thumbnail(0)->pixmap().size(), QSize(96, 64));
           EXPECT_TRUE(QTest::qWaitFor([&] { return !batch->Thumbnail(1)->pixmap().isNull(); }, 5000));
           EXPECT_EQ(batch->Thumbnail(1)->pixmap().size(), QSize(40, 60));
         })});
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Jozef (jpg)", "Mária Kováčová (png)"}));
    EXPECT_TRUE(Nova->Button4->isEnabled());
  });
  EXPECT_EQ(Bytes(Photo("Jozef.jpg")), Bytes(kit::ToStd(first)));
  EXPECT_EQ(Bytes(Photo("Mária Kováčová.png")), Bytes(kit::ToStd(second)));
}

// Guards against a dropped folder read with its subfolders, sorted by code point or by digits, and
// against files that are no pictures being added or left unnamed; a file manager's copy pasted with
// Ctrl+V is the same as a drop.
TEST_F(BatchTest, DroppedOrPastedFolderGivesItsPicturesInOrderAndNamesTheRest) {
  const fs::path folder = fs::path(kit::ToStd(Source(QStringLiteral("foto10.jpg")))).parent_path();
  Source(QStringLiteral("foto2.jpg"));
  Source(QStringLiteral("Čaba.png"));
  Source(QStringLiteral("Dana.bmp"));
  std::ofstream(folder / "zoznam.txt") << "names";
  fs::create_directories(folder / "vnorene");
  std::ofstream(folder / "vnorene" / "Iny.png") << "not read";
  const QStringList order{"Čaba", "Dana", "foto2", "foto10"};
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "dropped");
    InNewGame([&] {
      QString message;
      const auto batch = InBatch([&](TDavka* batch) { EXPECT_EQ(Names(batch), order); }, "DavkaZrusit");
      if (pasted) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(kit::ToQ(folder.string()))});
        Paste(data, {batch, testing_support::AcceptMessage(&message)});
      } else {
        ModalDriver driver;
        driver.Then(batch).Then(testing_support::AcceptMessage(&message));
        Drop({kit::ToQ(folder.string())}, driver, 2);
      }
      EXPECT_EQ(message, QStringLiteral("Tieto súbory nie sú obrázky: zoznam.txt"));
      EXPECT_EQ(Nova->ListBox1->Count(), 0) << "Zrušiť added pictures";
    });
  }
  EXPECT_FALSE(fs::exists(PhotoFolder)) << "a cancelled batch wrote into the photo folder";
}

// Guards against a wrong name being let through (a name box's reason, OK disabled), Enter not moving on,
// "Vynechať" or Delete not leaving rows out, and Escape adding anything.
TEST_F(BatchTest, EachWrongNameShowsItsReasonAndRowsCanBeLeftOut) {
  const QString game = WriteGame(QStringLiteral("Trieda"), {QStringLiteral("Adam (bmp)")});
  QStringList paths;
  for (const char* file : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) paths << Source(QString::fromUtf8(file));
  InChangedGame(game, [&] {
    ModalDriver driver;
    driver.Then(InBatch(
        [&](TDavka* batch) {
          const struct {
            QString name;
            QString reason;
          } cases[] = {
              {QStringLiteral("   "), QStringLiteral("Chýba meno.")},
              {QStringLiteral(".."), QStringLiteral("Meno obsahuje znak, ktorý nemôže byť v názve súboru: \".\"")},
              {QStringLiteral("a/b"), QStringLiteral("Meno obsahuje znak, ktorý nemôže byť v názve súboru: \"/\"")},
              {QStringLiteral("ADAM"), QStringLiteral("Meno už je v hre.")},
          };
          for (const auto& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            batch->NameBox(0)->setText(c.name);
            EXPECT_EQ(batch->Reason(0)->text(), c.reason);
            EXPECT_FALSE(batch->DavkaOK->isEnabled());
          }
          // Two rows of one name are both wrong, whatever the case.
          batch->NameBox(0)->setText(QStringLiteral("Eva"));
          batch->NameBox(1)->setText(QStringLiteral(" eva"));
          EXPECT_EQ(Reasons(batch), QStringList({"Meno už je v hre.", "Meno už je v hre.", "", ""}));
          batch->NameBox(1)->setText(QStringLiteral("Ema"));
          EXPECT_TRUE(batch->DavkaOK->isEnabled());

          batch->activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(batch));  // the focus goes only to the active window
          batch->NameBox(1)->setFocus();
          QTest::keyClick(batch->NameBox(1), Qt::Key_Return);
          EXPECT_TRUE(batch->NameBox(2)->hasFocus()) << "Enter did not move to the next name";
          EXPECT_EQ(batch->DavkaZoznam->currentRow(), 2) << "the row of the name box in use is not selected";
          QTest::mouseClick(batch->DavkaVynechat, Qt::LeftButton);
          EXPECT_EQ(Names(batch), QStringList({"Eva", "Ema", "d"}));
          batch->DavkaZoznam->setFocus();
          batch->DavkaZoznam->setCurrentRow(0);
          QTest::keyClick(batch->DavkaZoznam, Qt::Key_Delete);
          EXPECT_EQ(Names(batch), QStringList({"Ema", "d"}));
          EXPECT_EQ(batch->DavkaOK->text(), QStringLiteral("Pridať 2 fotografie"));
          QTest::keyClick(batch, Qt::Key_Escape);
          EXPECT_FALSE(batch->isVisible());
        },
        QString()));
    Nova->AddFiles(paths);
    driver.ExpectAllAnswered();
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList{QStringLiteral("Adam (bmp)")});
  });
}

// Guards against one question per picture or the wrong agreement, and against large pictures stored
// unscaled or small ones scaled.
TEST_F(BatchTest, LargePicturesAreAskedAboutOnceAndStoredScaled) {
  const QSize room = Main->ScoringPictureRoom(Nova->screen());
  const QString big = Source(QStringLiteral("Adam.png"), room.width() * 2, room.height());
  const QString wide = Source(QStringLiteral("Beata.bmp"), room.width() + 1, 10);
  const QString small = Source(QStringLiteral("Cyril.png"), 30, 20);
  QString question;
  InNewGame([&] {
    ModalDriver driver;
    driver.Then(InBatch([](TDavka*) {})).Then([&](QWidget* box) {
      question = qobject_cast<QMessageBox*>(box)->text();
      testing_support::ClickButton(QStringLiteral("Yes"))(box);
    });
    Nova->AddFiles({big, wide, small});
    driver.ExpectAllAnswered();
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Adam (jpg)", "Beata (jpg)", "Cyril (png)"}));
  });
  EXPECT_EQ(question, QStringLiteral("2 fotografie sú väčšie ako obrazovka. Uložiť ich zmenšené tak, aby sa zmestili?"));
  EXPECT_EQ(picture::LoadPicture(kit::ToQ(Photo("Adam.jpg").string())).size(), QSize(room.width(), room.height() / 2));
  EXPECT_EQ(picture::LoadPicture(kit::ToQ(Photo("Beata.jpg").string())).width(), room.width());
  EXPECT_EQ(Bytes(Photo("Cyril.png")), Bytes(kit::ToStd(small)));
}

// Guards against another person's picture being overwritten, the batch stopping at it or passing it in
// silence, and the same picture being copied again instead of reused.
TEST_F(BatchTest, AFileOfThatNameWithOtherBytesIsKeptAndTheRowFails) {
  const QString jozef = Source(QStringLiteral("Jozef.png"), 20, 20);
  const QString eva = Source(QStringLiteral("Eva.png"), 30, 30);
  const QString same = Source(QStringLiteral("Ida.png"), 40, 40);
  WritePicture(QStringLiteral("Jozef.png"), 50, 50, Qt::red);
  fs::copy_file(kit::ToStd(same), Photo("Ida.png"));
  const auto before = Bytes(Photo("Jozef.png"));
  QString message;
  InNewGame([&] {
    ModalDriver driver;
    driver.Then(InBatch([](TDavka*) {})).Then(AcceptError(&message));
    Nova->AddFiles({jozef, eva, same});
    driver.ExpectAllAnswered();
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Eva (png)", "Ida (png)"}));
  });
  EXPECT_EQ(message, QStringLiteral("Fotografia \"Jozef.png\" už je v priečinku fotky a je iná."));
  EXPECT_EQ(Bytes(Photo("Jozef.png")), before);
  EXPECT_EQ(Bytes(Photo("Eva.png")), Bytes(kit::ToStd(eva)));
  EXPECT_EQ(Contents(PhotoFolder).size(), 3u) << "a temporary file was left";
}

// Guards against a stopped batch leaving a partial or temporary file, losing the pictures stored before
// the stop, or listing pictures that were not stored.
TEST_F(BatchTest, StoppingInTheMiddleKeepsWhatWasStoredAndLeavesNoPartialFile) {
  QStringList paths;
  const fs::path folder = work_ / "Velke";
  fs::create_directories(folder);
  for (int i = 0; i < 12; ++i) {
    const fs::path path = folder / ("Osoba " + std::to_string(i + 10) + ".jpg");
    std::ofstream(path) << "picture " << i;  // no picture: copied as it is
    fs::resize_file(path, 4 << 20);
    paths << kit::ToQ(path.string());
  }
  QTimer stopper;
  stopper.setInterval(1);
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    auto* progress = Nova->findChild<QProgressDialog*>(QStringLiteral("Pridavanie"));
    if (!progress || progress->value() < 1) return;
    EXPECT_EQ(progress->labelText(), QStringLiteral("Pridávam fotografie…"));
    progress->findChild<QPushButton*>()->click();
    stopper.stop();
  });
  InNewGame([&] {
    ModalDriver driver;
    driver.Then(InBatch([&](TDavka*) { stopper.start(); }));
    Nova->AddFiles(paths);
    driver.ExpectAllAnswered();
    const QStringList entries = Nova->ListBox1->Items();
    EXPECT_GE(entries.size(), 1);
    EXPECT_LT(entries.size(), 12) << "the stop came too late to tell";
    // Two workers: the picture stopped may stand before one that was stored; the order stays the batch's.
    std::map<std::string, std::string> expected;
    int last = -1;
    for (const QString& entry : entries) {
      const int i = entry.section(u' ', 1, 1).toInt() - 10;
      EXPECT_GT(i, last) << "not in the batch's order: " << entry.toStdString();
      last = i;
      expected[kit::ToStd(QFileInfo(paths[i]).fileName())] = Bytes(kit::ToStd(paths[i]));
    }
    EXPECT_TRUE(Contents(PhotoFolder) == expected) << "a partial, temporary or unlisted file is in the folder";
    EXPECT_TRUE(Nova->Button1->isEnabled());
  });
}

// Guards against a clipboard picture stored re-encoded (JPEG bytes must stay as they were), or stored
// without a name check, or into another person's file.
TEST_F(BatchTest, PictureOnTheClipboardIsStoredUnderTheNameAskedFor) {
  QImage image(50, 40, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
  }
  const auto name = [](const char* text) {
    return testing_support::TypeAndClick(QStringLiteral("Edit1"), QString::fromUtf8(text), QStringLiteral("OKBtn"));
  };
  WritePicture(QStringLiteral("Cudzi.png"), 10, 10);
  InNewGame([&] {
    auto* browser = new QMimeData;
    browser->setData(QStringLiteral("image/jpeg"), jpeg);
    browser->setImageData(image);
    Paste(browser, {name(" Jana ")});
    const auto screenshot = [&] {
      auto* data = new QMimeData;  // the clipboard owns it
      data->setImageData(image);
      return data;
    };
    Paste(screenshot(), {name("Eva")}, true);
    QString message;
    Paste(screenshot(), {name("jana"), AcceptError(&message)});
    EXPECT_EQ(message, QStringLiteral("Meno už je v hre."));
    Paste(screenshot(), {name("Cudzi"), AcceptError(&message)});
    EXPECT_EQ(message, QStringLiteral("Fotografia \"Cudzi.png\" už je v priečinku fotky a je iná."));
    Paste(new QMimeData, {});  // text or nothing: nothing happens
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Jana (jpg)", "Eva (png)"}));
    EXPECT_TRUE(Nova->Button4->isEnabled());
  });
  EXPECT_EQ(Bytes(Photo("Jana.jpg")), jpeg.toStdString());
  EXPECT_EQ(picture::LoadPicture(kit::ToQ(Photo("Eva.png").string())).pixel(5, 5), QColor(Qt::darkGreen).rgb());
}

// Guards against "Premenovať" shown or enabled without a selection, the prompt not holding the name,
// the old file removed (other games use it), a clash overwriting another picture, and the selection lost.
TEST_F(BatchTest, RenameCopiesThePictureKeepsTheOldOneAndRefusesAClash) {
  WritePicture(QStringLiteral("Jozef.bmp"), 20, 20);
  WritePicture(QStringLiteral("Adam.bmp"), 30, 30);
  WritePicture(QStringLiteral("Cudzi.bmp"), 40, 40);
  const QString game = WriteGame(QStringLiteral("Trieda"), {QStringLiteral("Adam (bmp)"), QStringLiteral("Jozef (bmp)")});
  const std::string jozef = Bytes(Photo("Jozef.bmp"));
  InChangedGame(game, [&] {
    EXPECT_TRUE(Nova->Button3->isVisible());
    EXPECT_FALSE(Nova->Button3->isEnabled());
    Select(1);
    EXPECT_TRUE(Nova->Button3->isEnabled());
    QString held;
    Click(Nova->Button3, [&](QWidget* prompt) {
      auto* edit = prompt->findChild<QLineEdit*>(QStringLiteral("Edit1"));
      held = edit->text();
      testing_support::TypeAndClick(QStringLiteral("Edit1"), QStringLiteral("Jozef Novák "), QStringLiteral("OKBtn"))(prompt);
    });
    EXPECT_EQ(held, QStringLiteral("Jozef"));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Adam (bmp)", "Jozef Novák (bmp)"}));
    EXPECT_EQ(Nova->ListBox1->ItemIndex(), 1);

    QString message;
    for (const char* clash : {"adam", "Cudzi"}) {
      ModalDriver driver;
      driver.Then(testing_support::TypeAndClick(QStringLiteral("Edit1"), QString::fromUtf8(clash), QStringLiteral("OKBtn")))
          .Then(AcceptError(&message));
      QTest::mouseClick(Nova->Button3, Qt::LeftButton);
      driver.ExpectAllAnswered(clash);
    }
    EXPECT_EQ(message, QStringLiteral("Fotografia \"Cudzi.bmp\" už je v priečinku fotky a je iná."));
    EXPECT_EQ(Nova->ListBox1->Items(), QStringList({"Adam (bmp)", "Jozef Novák (bmp)"}));

    // Every other use of the prompt still opens it empty.
    Click(Nova->Button1, [&](QWidget* dialog) { qobject_cast<QFileDialog*>(dialog)->reject(); });
    ModalDriver driver;
    driver.Then([&](QWidget* prompt) {
      held = prompt->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
      testing_support::ClickButton(QStringLiteral("CancelBtn"))(prompt);
    });
    QTest::mouseClick(Nova->Button3, Qt::LeftButton);
    driver.ExpectAllAnswered();
    EXPECT_EQ(held, QStringLiteral("Jozef Novák"));
    Click(Nova->Button2);
    EXPECT_FALSE(Nova->Button3->isEnabled()) << "enabled with nothing selected";
  });
  EXPECT_EQ(Bytes(Photo("Jozef Novák.bmp")), jozef);
  EXPECT_EQ(Bytes(Photo("Jozef.bmp")), jozef) << "the old picture went";
  EXPECT_FALSE(fs::exists(Photo("adam.bmp")));
}

// The window's size is the user's, kept in the settings.
TEST_F(BatchTest, BatchWindowKeepsItsSize) {
  const QString a = Source(QStringLiteral("a.bmp"));
  kit::Settings().remove(QStringLiteral("Davka"));
  InNewGame([&] {
    ModalDriver driver;
    driver.Then(InBatch(
        [](TDavka* batch) {
          EXPECT_EQ(batch->size(), QSize(720, 520));
          batch->resize(800, 600);
        },
        "DavkaZrusit"));
    driver.Then(InBatch([](TDavka* batch) { EXPECT_EQ(batch->size(), QSize(800, 600)); }, "DavkaZrusit"));
    Nova->AddFiles({a});
    Nova->AddFiles({a});
    driver.ExpectAllAnswered();
  });
  EXPECT_EQ(kit::Settings().value(QStringLiteral("Davka/size")).toSize(), QSize(800, 600));
}

}  // namespace
