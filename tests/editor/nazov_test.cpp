// The name prompt as its callers use it: shown modally, closed by keys, buttons or its close box, its OK
// rule and what it hands back.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "kit/Nazov_Form.h"
#include "editor/Nova_Form.h"
#include "tests/editor/printing.h"
#include "tests/support/modal_driver.h"
#include "tests/support/program.h"

namespace {

using testing_support::ModalDriver;

class NazovTest : public testing_support::ProgramTest {
protected:
  // Shows the prompt as a caller does and runs `inside` while it is open; a prompt still open
  // afterwards fails the test and is closed. Returns the modal result.
  int Show(const std::function<void()>& inside) {
    ModalDriver driver;
    driver.Then([&](QWidget* dialog) {
      ASSERT_EQ(dialog, Nazov);
      inside();
      if (Nazov->isVisible()) {
        ADD_FAILURE() << "the prompt is still open";
        Nazov->reject();
      }
    });
    const int result = Nazov->ShowModal();
    driver.ExpectAllAnswered();
    return result;
  }
};

// Guards against a name of blanks (codes 0 to 32) being accepted, Enter closing the prompt while OK is
// disabled, a non-breaking space counting as blank, and the name being trimmed on its way to the caller.
TEST_F(NazovTest, OkRuleAndEnter) {
  const struct {
    const char* name;
    QString typed;
    bool ok;
  } rows[] = {
      {"nothing", QString(), false},
      {"blanks", QStringLiteral("   "), false},
      {"control characters", QStringLiteral("\t\x01 \x1f"), false},
      {"a name with blanks around it", QStringLiteral("  Jozef "), true},
      {"a non-breaking space", QStringLiteral("\u00A0"), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const int result = Show([&] {
      Nazov->Edit1->insert(row.typed);  // as typed or pasted: one change of the text
      EXPECT_EQ(Nazov->OKBtn->isEnabled(), row.ok);
      QTest::keyClick(Nazov->Edit1, Qt::Key_Return);
      EXPECT_EQ(Nazov->isVisible(), !row.ok) << "Enter and the OK button disagree";
      if (Nazov->isVisible()) QTest::keyClick(Nazov->Edit1, Qt::Key_Escape);
    });
    EXPECT_EQ(result, row.ok ? 1 : 2);
    if (row.ok) {
      EXPECT_EQ(Nazov->Edit1->text(), row.typed);
    }
  }
}

// With the focus on Cancel, Enter added the name: Qt gave Enter to the default button OK. A focused
// button takes Enter and the keypad's Enter; from the name box Enter still means OK.
TEST_F(NazovTest, EnterPressesTheFocusedButton) {
  const struct {
    const char* focus;
    Qt::Key key;
    int result;
  } rows[] = {{"CancelBtn", Qt::Key_Return, 2}, {"CancelBtn", Qt::Key_Enter, 2}, {"OKBtn", Qt::Key_Return, 1},
              {"OKBtn", Qt::Key_Enter, 1},      {"Edit1", Qt::Key_Return, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.focus << (row.key == Qt::Key_Enter ? ", keypad Enter" : ", Enter"));
    EXPECT_EQ(Show([&] {
                QTest::keyClicks(Nazov->Edit1, QStringLiteral("Jozef"));
                auto* focus = Nazov->findChild<QWidget*>(QString::fromLatin1(row.focus));
                focus->setFocus();
                QTest::keyClick(focus, row.key, row.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
              }),
              row.result);
  }
}

// Guards against a prompt left by Escape, Cancel or its close box returning OK, whatever was typed.
TEST_F(NazovTest, EscapeCancelAndCloseBoxReturnCancel) {
  const struct {
    const char* how;
    std::function<void()> close;
  } rows[] = {
      {"Escape", [] { QTest::keyClick(Nazov->Edit1, Qt::Key_Escape); }},
      {"Cancel", [] { QTest::mouseClick(Nazov->CancelBtn, Qt::LeftButton); }},
      {"close box", [] { Nazov->close(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.how);
    EXPECT_EQ(Show([&] {
                QTest::keyClicks(Nazov->Edit1, QStringLiteral("Jozef"));
                row.close();
              }),
              2);
  }
}

// Guards against a second showing offering the last name again, with OK enabled, or without the text
// cursor in the box.
TEST_F(NazovTest, EveryShowingStartsEmpty) {
  EXPECT_EQ(Show([] {
              QTest::keyClicks(Nazov->Edit1, QStringLiteral("Jozef"));
              QTest::mouseClick(Nazov->OKBtn, Qt::LeftButton);
            }),
            1);
  EXPECT_EQ(Nazov->Edit1->text(), QStringLiteral("Jozef")) << "the caller reads the name after the prompt closed";
  Show([] {
    EXPECT_EQ(Nazov->Edit1->text(), QString());
    EXPECT_FALSE(Nazov->OKBtn->isEnabled());
    EXPECT_EQ(Nazov->focusWidget(), Nazov->Edit1);
    Nazov->reject();
  });
}

// Qt's one-line box keeps a line break that arrives by pasting or dropping; in a name it splits the
// entry of the saved game file. Guards against breaks, tabs or other control characters getting into
// the name prompt or the game name box, and against blanks being touched.
TEST_F(NazovTest, PastedAndDroppedTextComesInAsOneLine) {
  const struct {
    QString typed, pasted, result;
  } rows[] = {
      {"", "Jozef Novák\n", "Jozef Novák"},
      {"", "Jozef\r\nNovák", "Jozef Novák"},
      {"", "\t\r\nJozef\t\tNovák\r\n\r\n", "Jozef Novák"},
      {"", " Jozef \n Novák ", " Jozef   Novák "},
      {"", "Jo\x01zef\x7f\u0085Novák\u2028", "Jozef Novák"},
      {"Jan ", "\nNovák\n", "Jan Novák"},
      {"  ", "\r\n", "  "},
  };
  for (QLineEdit* edit : {Nazov->Edit1, Nova->Edit1}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(edit->parentWidget()->objectName().toStdString() + ": " + row.pasted.toStdString());
      edit->clear();
      QTest::keyClicks(edit, row.typed);
      QApplication::clipboard()->setText(row.pasted);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(edit->text(), row.result);
      edit->clear();
      QApplication::clipboard()->setText(row.pasted);
      QKeyEvent shiftInsert(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
      QApplication::sendEvent(edit, &shiftInsert);
      EXPECT_EQ(edit->text(), row.result.mid(row.typed.size())) << "Shift+Insert";
    }
    // A text dropped on the box, from a file manager or another program.
    edit->clear();
    QMimeData dropped;
    dropped.setText(QStringLiteral("Jozef\r\nNovák\r\n"));
    QDropEvent drop(QPointF(edit->rect().center()), Qt::CopyAction, &dropped, Qt::LeftButton, {}, QEvent::Drop);
    QDragEnterEvent enter(edit->rect().center(), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &enter);  // a drop goes only where the drag entered
    QApplication::sendEvent(edit, &drop);
    EXPECT_EQ(edit->text(), QStringLiteral("Jozef Novák")) << "dropped";
  }
  // A paste of nothing but breaks leaves the prompt's OK disabled.
  Nazov->Edit1->clear();
  QApplication::clipboard()->setText(QStringLiteral("\r\n"));
  QTest::keyClick(Nazov->Edit1, Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(Nazov->OKBtn->isEnabled());
}

// Guards against a tab order other than OK, Cancel, the name box.
TEST_F(NazovTest, TabOrder) {
  QStringList order;
  QWidget* at = Nazov->OKBtn;
  do {
    if (at->focusPolicy() & Qt::TabFocus) order << at->objectName();
    at = at->nextInFocusChain();
  } while (at != Nazov->OKBtn);
  EXPECT_EQ(order, QStringList({"OKBtn", "CancelBtn", "Edit1"}));
}

}  // namespace
