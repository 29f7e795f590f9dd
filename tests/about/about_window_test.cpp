// The about window: what its links hand the shell, the program-wide cursor over it, the program's icon
// and closing it with Enter.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include "about/OPrograme_Form.h"
#include "about/program_icon.h"
#include "kit/cursor.h"
#include "kit/dialog.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/shell.h"
#include "play/Main_Form.h"
#include "tests/support/modal_driver.h"
#include "tests/support/program.h"

// Texts in failure messages as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using kit::ScreenCursor;
using testing_support::ModalDriver;

// Records what the window hands the desktop instead of starting programs.
class RecordingShell : public kit::Shell {
public:
  void OpenMail(const QString& mailto) override { mails << mailto; }
  void StartBrowser(const QString& text) override { browsers << text; }
  QStringList mails;
  QStringList browsers;
};

class AboutWindowTest : public testing_support::ProgramTest {
protected:
  void SetUp() override {
    ProgramTest::SetUp();
    kit::SetShell(&shell_);
    kit::SetScreenCursor(ScreenCursor::Default);
  }
  void TearDown() override {
    kit::SetShell(nullptr);
    kit::SetScreenCursor(ScreenCursor::Default);
    ProgramTest::TearDown();
  }

  // Shows the window without its modal loop, so that the test can move the mouse and click in it.
  void Show() {
    OPrograme->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(OPrograme));
  }
  QWidget* Control(const QString& name) const {
    auto* control = OPrograme->findChild<QWidget*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
  }
  // The mouse jumps straight to the point, given in the control's own coordinates (its centre when
  // none), with no move in between.
  void JumpTo(QWidget* window, QWidget* control, QPoint point = {-1, -1}) {
    if (point == QPoint(-1, -1)) point = control->rect().center();
    // Through the window, so that Qt itself finds the control under the mouse.
    QTest::mouseMove(window->windowHandle(), control->mapTo(window, point));
  }

  RecordingShell shell_;
};

// Guards against links that build their texts wrongly (escaping, a scheme added, the subject lost) or
// from the configured values instead of the text shown at the moment of the click.
TEST_F(AboutWindowTest, LinksHandTheShellTheirShownTexts) {
  struct Case {
    const char* link;
    const char* text;
    const char* mail;     // what OpenMail must get, or nullptr
    const char* browser;  // what StartBrowser must get, or nullptr
  };
  const Case cases[] = {
      {"StaticText5", "meno@example.org", "mailto:meno@example.org?subject=Hra Portrix", nullptr},
      {"StaticText5", "a b&c=d?e#f\"g@example.org", "mailto:a b&c=d?e#f\"g@example.org?subject=Hra Portrix",
       nullptr},
      {"StaticText7", "www.example.org", nullptr, "www.example.org"},
      {"StaticText7", "example.org/a b;x=$(y)&z='q'", nullptr, "example.org/a b;x=$(y)&z='q'"},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    shell_.mails.clear();
    shell_.browsers.clear();
    auto* link = qobject_cast<QLabel*>(Control(QString::fromLatin1(c.link)));
    ASSERT_NE(link, nullptr);
    link->setText(QString::fromUtf8(c.text));
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(shell_.mails, c.mail ? QStringList{QString::fromUtf8(c.mail)} : QStringList{});
    EXPECT_EQ(shell_.browsers, c.browser ? QStringList{QString::fromUtf8(c.browser)} : QStringList{});
    EXPECT_TRUE(OPrograme->isVisible()) << "a link click closed the window";
  }
}

// Guards against a press on one link released elsewhere counting as a click, and against clicks on the
// other contact texts reaching the shell.
TEST_F(AboutWindowTest, OnlyAWholeClickOnALinkReachesTheShell) {
  Show();
  QWidget* mail = Control(QStringLiteral("StaticText5"));
  QWidget* web = Control(QStringLiteral("StaticText7"));
  QTest::mousePress(mail, Qt::LeftButton, {}, mail->rect().center());
  QTest::mouseRelease(mail, Qt::LeftButton, {}, QPoint(mail->width() + 5, mail->height() + 30));
  QTest::mouseClick(web, Qt::RightButton, {}, web->rect().center());
  for (const char* other : {"StaticText4", "StaticText6", "AutorText", "Label3", "Panel1"}) {
    QWidget* control = Control(QString::fromLatin1(other));
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(2, 2));
  }
  EXPECT_TRUE(shell_.mails.isEmpty());
  EXPECT_TRUE(shell_.browsers.isEmpty());
}

// Guards against a cursor that does not turn to the hand over a link, turns back on moves that must
// change nothing (labels, picture, other texts, the button), or misses the bare panel or the mobile
// number, and against the stacking that decides which text gets the mouse where the two overlap.
TEST_F(AboutWindowTest, CursorFollowsTheLinksTheBarePanelAndTheMobileNumber) {
  Show();
  struct Step {
    const char* control;
    QPoint point;  // in the control; (-1, -1) is its centre
    ScreenCursor expected;
  };
  const QPoint centre(-1, -1);
  const Step steps[] = {
      {"Panel1", {215, 100}, ScreenCursor::Default},     // bare surface right of the texts
      {"StaticText5", centre, ScreenCursor::HandPoint},  // the e-mail link
      {"Label3", centre, ScreenCursor::HandPoint},       // a jump onto a label keeps the hand
      {"StaticText6", centre, ScreenCursor::HandPoint},  // ... onto another static text
      {"ProgramIcon", centre, ScreenCursor::HandPoint},  // ... onto the picture
      {"ProductName", centre, ScreenCursor::HandPoint},
      {"OKButton", centre, ScreenCursor::HandPoint},     // ... onto the button
      {"OPrograme", {4, 4}, ScreenCursor::HandPoint},    // ... onto the window's own surface
      {"Panel1", {30, 196}, ScreenCursor::Default},      // bare surface below the field names
      {"StaticText7", centre, ScreenCursor::HandPoint},  // the web link
      {"StaticText4", {2, 3}, ScreenCursor::Default},    // the mobile number
      {"StaticText7", centre, ScreenCursor::HandPoint},
      {"Panel1", {1, 100}, ScreenCursor::Default},       // the panel's edge is its surface too
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.control);
    const QString name = QString::fromLatin1(step.control);
    QWidget* control = name == OPrograme->objectName() ? OPrograme : Control(name);
    JumpTo(OPrograme, control, step.point);
    EXPECT_EQ(kit::GetScreenCursor(), step.expected);
  }

  // The e-mail text lies over the lower edge of the mobile number, and there it is the link.
  QWidget* mobile = Control(QStringLiteral("StaticText4"));
  QWidget* mail = Control(QStringLiteral("StaticText5"));
  const QPoint overlap(2, mail->y() + 1 - mobile->y());
  ASSERT_TRUE(mobile->rect().contains(overlap)) << "the mobile number no longer reaches the e-mail text";
  JumpTo(OPrograme, mobile, overlap);
  EXPECT_EQ(kit::GetScreenCursor(), ScreenCursor::HandPoint);
}

// Guards against the hand being dropped when the window closes, or by moves over the game window: it
// stays until the mouse next moves over the bare panel or the mobile number.
TEST_F(AboutWindowTest, HandOutlivesTheWindowUntilTheBarePanelOrMobileNumber) {
  for (const char* reset : {"Panel1", "StaticText4"}) {
    SCOPED_TRACE(reset);
    Show();
    JumpTo(OPrograme, Control(QStringLiteral("StaticText7")));
    ASSERT_EQ(kit::GetScreenCursor(), ScreenCursor::HandPoint);
    JumpTo(OPrograme, Control(QStringLiteral("OKButton")));
    QTest::mouseClick(Control(QStringLiteral("OKButton")), Qt::LeftButton);
    ASSERT_FALSE(OPrograme->isVisible());
    EXPECT_EQ(kit::GetScreenCursor(), ScreenCursor::HandPoint);
    JumpTo(Main, Main->Client);
    EXPECT_EQ(kit::GetScreenCursor(), ScreenCursor::HandPoint) << "a move over the game window";
    Show();
    JumpTo(OPrograme, Control(QString::fromLatin1(reset)), {2, 3});
    EXPECT_EQ(kit::GetScreenCursor(), ScreenCursor::Default);
    OPrograme->hide();
  }
}

// Guards against the menu item not opening the window modally, and against Enter not closing it
// through OK (no default button, or one that cancels).
TEST_F(AboutWindowTest, MenuItemOpensTheWindowAndEnterClosesItWithOk) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    OPrograme->setResult(0);
    ModalDriver driver;
    driver.Then([key](QWidget* dialog) {
      EXPECT_EQ(dialog, OPrograme);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("O programe"));
      QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
      QTest::keyClick(focus, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    Main->Oprograme1->trigger();
    driver.ExpectAllAnswered();
    EXPECT_FALSE(OPrograme->isVisible());
    EXPECT_EQ(OPrograme->result(), kit::ResultOk);
  }
}

// Guards against a window or about picture that is not the program's icon, and against an icon that
// leaves its 32 x 32 four greys.
TEST_F(AboutWindowTest, ProgramIconIsTheAboutPictureAndEveryWindowsIcon) {
  const QImage icon = ProgramIconPicture();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  QSet<QRgb> greys;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) greys.insert(icon.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(greys, (QSet<QRgb>{0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF}));

  auto* picture = OPrograme->findChild<kit::PictureBox*>(QStringLiteral("ProgramIcon"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Picture().convertToFormat(QImage::Format_RGB32), icon);
  for (QWidget* window : {static_cast<QWidget*>(Main), static_cast<QWidget*>(OPrograme)})
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32), icon)
        << window->objectName().toStdString();
}

// Guards against texts cut off because a control was sized before its font was set.
TEST_F(AboutWindowTest, FieldNamesAndStaticTextsShowTheirWholeText) {
  auto* panel = OPrograme->findChild<kit::Panel*>(QStringLiteral("Panel1"));
  ASSERT_NE(panel, nullptr);
  for (QLabel* label : panel->findChildren<QLabel*>()) {
    if (label->objectName() == QStringLiteral("ProductName") || label->objectName() == QStringLiteral("Version"))
      continue;
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_FALSE(label->text().isEmpty());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_GE(label->height(), label->fontMetrics().height());
  }
}

}  // namespace
