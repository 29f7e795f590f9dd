// The progress window of long file work and the save dialog.
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/guard.h"
#include "kit/open_dialog.h"
#include "kit/progress.h"
#include "tests/support/modal_driver.h"

using testing_support::ModalDriver;

// Small work shows nothing; large work shows its progress, and "Zrušiť" stops it without a message
// (the driver fails the test on any window it was not told of).
TEST(ProgressWindow, ShowsOnlyForLargeWorkAndZrusitStopsItQuietly) {
  ModalDriver driver;
  {
    kit::ProgressWindow small(QStringLiteral("Balík hry sa ukladá…"), 1000);
    for (int done = 0; done <= 1000; done += 100) small.Callback()(done, 1000);
  }
  QString label;
  driver.Then([&](QWidget* dialog) {
    auto* progress = qobject_cast<QProgressDialog*>(dialog);
    ASSERT_NE(progress, nullptr);
    label = progress->labelText();
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Zrušiť"));
    cancel->click();
  });
  int blocks = 0;
  kit::Guard([&] {
    kit::ProgressWindow large(QStringLiteral("Balík hry sa ukladá…"), 1000);
    const CopyProgress onBlock = large.Callback();
    for (; blocks < 500; ++blocks) {
      onBlock(std::uint64_t(blocks) * 10, 5000);
      QTest::qWait(2);
    }
  });
  driver.ExpectAllAnswered();
  EXPECT_EQ(label, QStringLiteral("Balík hry sa ukladá…"));
  EXPECT_LT(blocks, 500) << "Zrušiť did not stop the work";
}

// The save dialog saves: it proposes the name it is given and adds the default extension to a typed one.
TEST(SaveDialog, ProposesTheNameAndAddsTheDefaultExtension) {
  QTemporaryDir folder;
  kit::SaveDialog dialog(nullptr, QStringLiteral("SaveDialog1"), QStringLiteral("Balík hry|*.pxz"), QStringLiteral("pxz"));
  dialog.InitialDir = folder.path();
  dialog.FileName = QStringLiteral("Trieda.pxz");
  ModalDriver driver;
  driver.Then([&](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(files->selectedFiles().value(0), QDir(folder.path()).absoluteFilePath(QStringLiteral("Trieda.pxz")));
    files->selectFile(QStringLiteral("Iná"));
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
  });
  ASSERT_TRUE(dialog.Execute(nullptr));
  driver.ExpectAllAnswered();
  EXPECT_EQ(dialog.FileName, QDir(folder.path()).absoluteFilePath(QStringLiteral("Iná.pxz")));
}
