// The name prompt as its callers use it: shown modally, closed by keys, buttons or its close box, its OK
// rule and what it hands back.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "editor/Nazov_Form.h"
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
