// Games shared as one file: "Poslať hru…", bundles opened wherever a game is opened, the questions
// before anything in the photo folder is replaced, and games given on the command line.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/startup.h"
#include "data/game_file.h"
#include "editor/Nova_Form.h"
#include "kit/list_box.h"
#include "kit/settings.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"
#include "tests/support/zip_crafting.h"

namespace {

namespace fs = std::filesystem;
using play_testing::AcceptError;
using play_testing::ModalDriver;
using play_testing::PlayTest;
using testing_support::ChooseFile;
using testing_support::ClickButton;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (fs::exists(folder))
    for (const auto& item : fs::directory_iterator(folder)) files[item.path().filename()] = Read(item.path());
  return files;
}

// A file dialog's answer that first checks what the dialog offers.
ModalDriver::Answer ChooseWith(const QStringList& filters, const QString& path) {
  return [=](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->nameFilters(), filters);
    ChooseFile(path)(dialog);
  };
}

// A question box: records its text and presses "Áno" or "Nie".
ModalDriver::Answer Answer(bool yes, QStringList* texts) {
  return [=](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    texts->append(box->text());
    ClickButton(yes ? QStringLiteral("Yes") : QStringLiteral("No"))(dialog);
  };
}

const QStringList kGamesAndBundles = {QStringLiteral("Vytvorené hry (*.pxg *.pxz)")};

class GameFilesTest : public PlayTest {
protected:
  void SetUp() override {
    PlayTest::SetUp();
    home_ = work_ / "domov";
    fs::create_directories(home_);
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home_.string()));
    kit::Settings().remove(QStringLiteral("Main/PriecinokBalikov"));
  }
  void TearDown() override {
    qputenv("HOME", oldHome_);
    PlayTest::TearDown();
  }

  QString Q(const fs::path& path) const { return kit::ToQ(path.string()); }
  // A bundle made of these files, saved outside the photo folder.
  QString Bundle(const std::vector<zip_crafting::Item>& items) {
    const fs::path path = work_ / "prijate" / "hra.pxz";
    Write(path, zip_crafting::Zip(items));
    return Q(path);
  }
  QStringList Guesses() const { return Main->ListBox1->Items(); }

  fs::path home_;
  QByteArray oldHome_;
};

// The whole way of a shared game: exported with the dialogs it shows, its pictures gone, opened from the
// bundle and played; the save dialog then opens where the bundle was saved last.
TEST_F(GameFilesTest, ExportedGamePlaysFromItsBundleOnAnotherComputer) {
  const QString game = GameWithPictures(QStringLiteral("Trieda 4.A"), {QStringLiteral("Zuzana (png)"), QStringLiteral("adam (jpg)")});
  const fs::path bundle = home_ / "balíky" / "Trieda 4.A.pxz";
  fs::create_directories(bundle.parent_path());
  Expect(ChooseWith({QStringLiteral("Vytvorené hry (*.pxg)")}, game));
  Expect([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->objectName(), QStringLiteral("SaveDialog1"));
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(files->nameFilters(), QStringList{QStringLiteral("Balík hry (*.pxz)")});
    EXPECT_EQ(files->selectedFiles().value(0), Q(home_ / "Trieda 4.A.pxz"));
    ChooseFile(Q(bundle))(dialog);
  });
  Main->Poslahru1->trigger();
  Done();
  ASSERT_TRUE(fs::exists(bundle));

  fs::remove_all(PhotoFolder);
  Open(Main->Skre1, Q(bundle));
  EXPECT_EQ(VisiblePanels(), "3");
  EXPECT_EQ(EntryOnScreen(), "adam (jpg)");
  EXPECT_EQ(Guesses(), (QStringList{QStringLiteral("adam (jpg)"), QStringLiteral("Zuzana (png)")}));

  Expect(ChooseFile(game));
  Expect([&](QWidget* dialog) {
    EXPECT_EQ(qobject_cast<QFileDialog*>(dialog)->directory().absolutePath(), Q(bundle.parent_path()));
    testing_support::CancelDialog()(dialog);
  });
  Main->Poslahru1->trigger();
  Done();
}

TEST_F(GameFilesTest, MissingPictureStopsTheExport) {
  const QString game = WriteGame(QStringLiteral("Hra"), {QStringLiteral("Eva (bmp)")});
  QString error;
  Expect(ChooseFile(game));
  Expect(ChooseFile(Q(home_ / "Hra.pxz")));
  Expect(AcceptError(&error));
  Main->Poslahru1->trigger();
  Done();
  EXPECT_EQ(error, QStringLiteral("Fotografia \"Eva.bmp\" chýba v priečinku fotky; balík sa neuložil."));
  EXPECT_TRUE(fs::is_empty(home_));
}

// Both questions, answered "Nie" and then "Áno": the folder's files stay or are replaced, and the game
// opened is the one kept.
TEST_F(GameFilesTest, ConflictQuestionsDecideWhatIsReplaced) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Áno" : "Nie");
    WriteGame(QStringLiteral("Hra"), {QStringLiteral("Jozef (jpg)")});
    Write(Photos() / "Jozef.jpg", "folder's Jozef");
    const QString bundle = Bundle({{"Hra.pxg", GameFileBytes({"Jozef (jpg)", "Eva (jpg)"})},
                                   {"Jozef.jpg", "bundle's Jozef"},
                                   {"Eva.jpg", "Eva"}});
    QStringList questions;
    Expect(ChooseWith(kGamesAndBundles, bundle));
    Expect(Answer(yes, &questions));
    Expect(Answer(yes, &questions));
    Main->Bodovanie1->trigger();
    Done();
    EXPECT_EQ(questions, (QStringList{QStringLiteral("1 fotografií z balíka už je v priečinku fotky a sú iné. Nahradiť ich?"),
                                      QStringLiteral("Hra \"Hra\" už existuje a je iná. Nahradiť ju?")}));
    EXPECT_EQ(VisiblePanels(), "2");
    EXPECT_EQ(Guesses(), yes ? (QStringList{QStringLiteral("Eva (jpg)"), QStringLiteral("Jozef (jpg)")})
                             : QStringList{QStringLiteral("Jozef (jpg)")});
    EXPECT_EQ(Read(Photos() / "Jozef.jpg"), yes ? "bundle's Jozef" : "folder's Jozef");
    EXPECT_EQ(Read(Photos() / "Eva.jpg"), "Eva");
  }
}

TEST_F(GameFilesTest, HostileBundleIsRefusedAndChangesNothing) {
  const QString bundle = Bundle({{"Hra.pxg", GameFileBytes({"Jozef (jpg)"})}, {"../Jozef.jpg", "escaped"}});
  Write(Photos() / "Adam.jpg", "Adam");
  QString error;
  Expect(ChooseFile(bundle));
  Expect(AcceptError(&error));
  Main->Skre1->trigger();
  Done();
  EXPECT_EQ(error, QStringLiteral("Balík hry je poškodený alebo nebezpečný: položka „../Jozef.jpg“ vedie mimo priečinka (..)."));
  EXPECT_EQ(VisiblePanels(), "");
  EXPECT_EQ(Contents(Photos()), (std::map<std::string, std::string>{{"Adam.jpg", "Adam"}}));
  EXPECT_FALSE(fs::exists(work_ / "Jozef.jpg"));
}

TEST_F(GameFilesTest, ZmenitVytvorenuHruOpensABundleInTheEditor) {
  const QString bundle = Bundle({{"Trieda.pxg", GameFileBytes({"Jozef (jpg)", "Eva (jpg)"})},
                                 {"Jozef.jpg", "Jozef"},
                                 {"Eva.jpg", "Eva"}});
  Expect(ChooseWith(kGamesAndBundles, bundle));
  Expect([](QWidget* dialog) {
    EXPECT_EQ(dialog, Nova);
    EXPECT_EQ(Nova->Edit1->text(), QStringLiteral("Trieda"));
    EXPECT_EQ(Nova->ListBox1->Items(), (QStringList{QStringLiteral("Jozef (jpg)"), QStringLiteral("Eva (jpg)")}));
    Nova->Button5->click();
  });
  Main->Zmenivytvorenhru1->trigger();
  Done();
  EXPECT_EQ(Read(Photos() / "Jozef.jpg"), "Jozef");
}

// "portrix FILE": a game or a bundle opens in presenter mode; a missing file is told and the window
// stays empty.
TEST_F(GameFilesTest, CommandLineOpensEachKindOfFile) {
  const QString game = GameWithPictures(QStringLiteral("Hra"), {QStringLiteral("Zuzana (png)"), QStringLiteral("adam (jpg)")});
  const std::string adam = Read(Photos() / "adam.jpg");
  const QString bundle = Bundle({{"Ina.pxg", GameFileBytes({"adam (jpg)"})}, {"adam.jpg", adam}});
  struct Row {
    const char* what;
    QString file;
    QString error;
  };
  for (const Row& row : {Row{"a game", game, {}}, Row{"a bundle", bundle, {}},
                         Row{"a missing file", Q(work_ / "chyba.pxz"), QStringLiteral("File not found")}}) {
    SCOPED_TRACE(row.what);
    app::Stop();
    QString error;
    if (!row.error.isEmpty()) Expect(AcceptError(&error));
    app::Start({QStringLiteral("portrix"), row.file});
    Done();
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(VisiblePanels(), row.error.isEmpty() ? "3" : "");
    EXPECT_EQ(EntryOnScreen(), row.error.isEmpty() ? "adam (jpg)" : "");
  }
}

// "--desktop": the working folder is ~/Portrix, made when missing, whatever folder the program started
// in; a relative file is still found where it was given.
TEST_F(GameFilesTest, DesktopStartWorksInPortrixOfTheHomeFolder) {
  const std::string jozef = Read(kit::ToStd(WritePicture(QStringLiteral("Jozef.jpg"), 40, 30)));
  Write(work_ / "hra.pxz", zip_crafting::Zip({{"Hra.pxg", GameFileBytes({"Jozef (jpg)"})}, {"Jozef.jpg", jozef}}));
  app::Stop();
  app::Start({QStringLiteral("portrix"), QStringLiteral("--desktop"), QStringLiteral("hra.pxz")});
  Done();
  EXPECT_EQ(fs::current_path(), home_ / "Portrix");
  EXPECT_EQ(PhotoFolder, (home_ / "Portrix" / "fotky").string());
  EXPECT_EQ(Read(home_ / "Portrix" / "fotky" / "Jozef.jpg"), jozef);
  EXPECT_EQ(Guesses(), QStringList{QStringLiteral("Jozef (jpg)")});
}

}  // namespace
