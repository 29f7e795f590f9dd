// The picture open dialog of the editor: what its filter lets through, what its preview pane shows, and
// that only an existing file can be picked.
#include <QAbstractItemModel>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>

#include "kit/picture_dialog.h"
#include "picture/loader.h"
#include "kit/text.h"
#include "tests/editor/printing.h"
#include "tests/support/modal_driver.h"
#include "tests/support/program.h"

namespace {

using testing_support::ModalDriver;

class PictureDialogTest : public testing_support::ProgramTest {
protected:
  void SetUp() override {
    ProgramTest::SetUp();
    dialog_.InitialDir = kit::ToQ(Photos().string());
  }

  // Runs `inside` while the dialog is open, then cancels it unless `inside` closed it; returns what
  // Execute returned.
  bool Run(const std::function<void(QFileDialog&)>& inside) {
    ModalDriver driver;
    driver.Then([&](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      inside(*files);
      if (files->isVisible()) files->reject();
    });
    const bool chosen = dialog_.Execute(nullptr);
    driver.ExpectAllAnswered();
    return chosen;
  }

  kit::PictureDialog dialog_{nullptr, QStringLiteral("OpenPictureDialog1")};
};

// The names the dialog's file list shows, once it has listed at least `atLeast` of them.
QStringList Listed(QFileDialog& files, int atLeast) {
  auto* view = files.findChild<QListView*>(QStringLiteral("listView"));
  EXPECT_NE(view, nullptr);
  if (!view) return {};
  const auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
  EXPECT_TRUE(QTest::qWaitFor([&] { return rows() >= atLeast; }, 5000));
  QTest::qWait(100);  // the folder is read in the background: let the rest arrive too
  QStringList names;
  for (int row = 0; row < rows(); ++row)
    names << view->model()->index(row, 0, view->rootIndex()).data().toString();
  names.sort();
  return names;
}

// Makes the file the current one in the dialog's list, as a click on it does.
void MakeCurrent(QFileDialog& files, const QString& name) {
  auto* view = files.findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole, name).isEmpty(); }, 5000));
  view->setCurrentIndex(model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole, name).first());
}

QSize PaneSize(QFileDialog& files) {
  auto* pane = files.findChild<QLabel*>(QStringLiteral("PicturePreview"));
  EXPECT_NE(pane, nullptr);
  return pane ? pane->pixmap().size() : QSize();
}

// Guards against a filter that hides pictures named in capitals (as cameras name them), that does not
// offer every format the loader reads, that offers all of them anywhere but first, or that splits a
// format's extensions over several entries.
TEST_F(PictureDialogTest, FilterOffersEveryPictureInAnyCaseAllTogetherFirst) {
  WritePicture(QStringLiteral("IMG_0012.JPG"), 8, 8);
  WritePicture(QStringLiteral("maria.jpeg"), 8, 8);
  WritePicture(QStringLiteral("Ikona.PNG"), 8, 8);
  WritePicture(QStringLiteral("obraz.Bmp"), 8, 8);
  std::ofstream(Photos() / "IMG_0013.HEIC") << "a phone photograph";
  std::ofstream(Photos() / "notes.txt") << "not a picture";
  Run([&](QFileDialog& files) {
    EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
    const QStringList filters = files.nameFilters();
    EXPECT_EQ(files.selectedNameFilter(), filters.first());
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("Všetky obrázky (")));
    for (const QString& extension : picture::PictureExtensions()) {
      EXPECT_TRUE(filters.first().contains(QStringLiteral("*.") + extension)) << extension.toStdString();
      EXPECT_EQ(filters.filter(QStringLiteral("*.") + extension + u' ').size() +
                    filters.filter(QStringLiteral("*.") + extension + u')').size(),
                2)
          << "one entry of its own besides the first, for " << extension.toStdString();
    }
    // A format's extensions together, under its Slovak name.
    for (const char* entry : {"Obrázky JPEG (*.jpg *.jpeg)", "Obrázky HEIF (*.heic *.heif)",
                              "Obrázky TIFF (*.tif *.tiff)", "Obrázky WebP (*.webp)", "Obrázky GIF (*.gif)",
                              "Obrázky AVIF (*.avif)", "Obrázky PNG (*.png)", "Bitmapy (*.bmp)", "Ikony (*.ico)"}) {
      EXPECT_TRUE(filters.contains(QString::fromUtf8(entry))) << entry;
    }
    EXPECT_EQ(Listed(files, 5),
              QStringList({"IMG_0012.JPG", "IMG_0013.HEIC", "Ikona.PNG", "maria.jpeg", "obraz.Bmp"}));
  });
}

// Guards against a preview that shows a large picture cut or stretched, enlarges a small one, or keeps
// the last picture when the current file is not one.
TEST_F(PictureDialogTest, PreviewShowsTheCurrentPictureShrunkToFit) {
  WritePicture(QStringLiteral("wide.bmp"), 400, 200);
  WritePicture(QStringLiteral("small.png"), 20, 10);
  std::ofstream(Photos() / "broken.jpg") << "not a picture";
  Run([&](QFileDialog& files) {
    auto* pane = files.findChild<QLabel*>(QStringLiteral("PicturePreview"));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    const QSize room = pane->contentsRect().size();

    MakeCurrent(files, QStringLiteral("wide.bmp"));
    EXPECT_EQ(PaneSize(files), QSize(room.width(), room.width() / 2));
    MakeCurrent(files, QStringLiteral("small.png"));
    EXPECT_EQ(PaneSize(files), QSize(20, 10));
    MakeCurrent(files, QStringLiteral("broken.jpg"));
    EXPECT_TRUE(PaneSize(files).isEmpty());
  });
}

// Guards against a typed name of a missing picture being picked (the copy would have nothing to copy),
// and against the next showing starting anywhere but beside the last picture.
TEST_F(PictureDialogTest, OnlyAnExistingFileCanBePickedAndTheNextShowingStartsBesideIt) {
  const QString missing = kit::ToQ((Photos() / "nie je.jpg").string());
  QString warning;
  EXPECT_FALSE(Run([&](QFileDialog& files) {
    ModalDriver inner;
    inner.Then(testing_support::AcceptMessage(&warning));
    testing_support::ChooseFile(missing)(&files);
    inner.ExpectAllAnswered();
    EXPECT_TRUE(files.isVisible());
  }));
  EXPECT_TRUE(warning.contains(QStringLiteral("nie je.jpg"))) << warning.toStdString();

  std::filesystem::create_directories(Photos() / "Foto");
  const QString picture = WritePicture(QStringLiteral("Foto/je.jpg"), 8, 8);
  EXPECT_TRUE(Run([&](QFileDialog& files) { testing_support::ChooseFile(picture)(&files); }));
  EXPECT_EQ(dialog_.FileName, picture);
  // The next picture is most likely beside the last one.
  Run([&](QFileDialog& files) { EXPECT_EQ(files.directory().absolutePath(), QFileInfo(picture).absolutePath()); });
}

}  // namespace
