// Qt's own dialogs as the game shows them, walked for English words.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include "data/game_file.h"
#include "editor/Nova_Form.h"
#include "kit/message_box.h"
#include "kit/picture_dialog.h"
#include "play/Main_Form.h"
#include "tests/support/modal_driver.h"
#include "tests/support/program.h"

namespace {

using testing_support::ModalDriver;

// The English words of Qt's dialogs, their file lists included (units, types, month names).
const QSet<QString> kEnglish = {
    "cancel", "open",  "save",     "close",     "yes",    "no",     "apply",   "help",    "abort",  "retry",
    "ignore", "discard", "reset",  "look",      "in",     "file",   "files",   "name",    "type",   "of",
    "size",   "date",  "modified", "folder",    "directory", "back", "forward", "parent", "create", "new",
    "list",   "detail", "view",    "bytes",     "byte",   "computer", "plain", "text",    "document", "drive",
    "unknown", "shortcut", "details", "show",   "hide",   "jan",    "feb",     "mar",     "apr",    "may",
    "jun",    "jul",   "aug",      "sep",       "oct",    "nov",    "dec",     "am",      "pm",
};

// Every text that the dialog shows of Qt's own: buttons and their tips, labels, column heads and the
// cells of its file list. The message a box carries is the game's, not Qt's.
QStringList TextsOf(QWidget* dialog) {
  QStringList texts;
  for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
    texts << button->text() << button->toolTip();
  for (const QLabel* label : dialog->findChildren<QLabel*>())
    if (label->objectName() != u"qt_msgbox_label") texts << label->text();
  for (const QHeaderView* header : dialog->findChildren<QHeaderView*>())
    for (int section = 0; section < header->count(); ++section)
      texts << header->model()->headerData(section, header->orientation()).toString();
  if (const auto* files = qobject_cast<QFileDialog*>(dialog)) {
    const auto* view = files->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    // The dialog reads the folder in a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 3000))
        << "the file list stayed empty";
    for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column)
      texts << view->model()->index(0, column, view->rootIndex()).data().toString();
  }
  return texts;
}

QStringList EnglishWords(const QStringList& texts) {
  QStringList words;
  for (QString text : texts) {
    text.remove(u'&');
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
      if (kEnglish.contains(word.toLower())) words << word;
  }
  return words;
}

class SlovakDialogsTest : public testing_support::ProgramTest {};

// Qt's dialogs were half Slovak: "Otvoriť" beside "Cancel", Slovak column heads over English sizes,
// types and dates. Walks the game-file dialog, the picture dialog and the message boxes.
TEST_F(SlovakDialogsTest, NoEnglishWordInQtsDialogs) {
  WriteGame(QStringLiteral("Trieda"), {QStringLiteral("Jozef (png)")});
  WritePicture(QStringLiteral("Jozef.png"), 20, 20);
  ModalDriver driver;
  QStringList gameDialog, pictureDialog, errorBox, messageBox;
  const auto collect = [](QStringList* texts) {
    return [texts](QWidget* dialog) {
      *texts = TextsOf(dialog);
      QMetaObject::invokeMethod(dialog, "reject", Qt::DirectConnection);
    };
  };
  driver.Then(collect(&gameDialog)).Then(collect(&pictureDialog)).Then(collect(&errorBox)).Then(collect(&messageBox));
  Main->Bodovanie1->trigger();
  Nova->OpenPictureDialog1->InitialDir = QString::fromStdString(PhotoFolder);
  Nova->OpenPictureDialog1->Execute(Nova);
  kit::ShowError(QStringLiteral("File not found"));
  kit::ShowMessage(QStringLiteral("Tesne vedľa!"));
  driver.ExpectAllAnswered();

  EXPECT_TRUE(gameDialog.contains(QStringLiteral("Zrušiť"))) << gameDialog.join(u'|').toStdString();
  EXPECT_TRUE(errorBox.contains(QStringLiteral("OK"))) << errorBox.join(u'|').toStdString();
  EXPECT_EQ(EnglishWords(gameDialog), QStringList()) << gameDialog.join(u'|').toStdString();
  EXPECT_EQ(EnglishWords(pictureDialog), QStringList()) << pictureDialog.join(u'|').toStdString();
  EXPECT_EQ(EnglishWords(errorBox), QStringList()) << errorBox.join(u'|').toStdString();
  EXPECT_EQ(EnglishWords(messageBox), QStringList()) << messageBox.join(u'|').toStdString();
}

}  // namespace
