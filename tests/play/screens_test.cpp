// The host's console with two screens (Qt's offscreen platform, configured with two): it opens by itself
// on the screen the stage does not use, trades screens with the stage, hides the answer when it comes
// onto the stage's screen, and brings both windows back when a screen goes away.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <qpa/qplatformnativeinterface.h>

#include "app/startup.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/settings.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "tests/play/console_fixture.h"

namespace {

using play_testing::ConsoleTest;

// The offscreen platform adds its screens in the order of their names: the first is the primary one,
// where the stage starts.
const QJsonObject kLeft{{"name", "Left"}, {"x", 0}, {"y", 0}, {"width", 1366}, {"height", 768}};
const QJsonObject kRight{{"name", "Right"}, {"x", 1366}, {"y", 0}, {"width", 1024}, {"height", 768}};

// The offscreen platform changes its screens while the program runs through its native interface.
void SetScreens(const QJsonArray& screens) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
  const auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
  ASSERT_NE(set, nullptr);
  set(QJsonObject{{"screens", screens}}, native);
}

QScreen* Screen(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == name) return screen;
  return nullptr;
}

class ScreensTest : public ConsoleTest {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with QT_QPA_PLATFORM=offscreen:configfile=<two screens>";
    ConsoleTest::SetUp();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    SetScreens({kLeft, kRight});
  }
  // The window fills that screen's free area, as maximised.
  static testing::AssertionResult Fills(QWidget* window, const QString& screen) {
    const QRect free = Screen(screen)->availableGeometry();
    if (QTest::qWaitFor([&] { return window->isVisible() && window->geometry() == free; }, 3000))
      return testing::AssertionSuccess();
    const QRect at = window->geometry();
    return testing::AssertionFailure() << window->objectName().toStdString() << (window->isVisible() ? "" : " hidden")
                                       << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
  }
  QString game_;
  void StartGame(const QString& how) {
    if (game_.isEmpty()) game_ = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
    if (how == "Kufor") {
      Open(Main->Skre1, game_);
    } else {
      StartScoring(game_, {"A"});
    }
  }
};

// At "Hráme!" and with "Kufor" the console opens maximised on the screen the stage leaves free, and
// there shows the answer at once.
TEST_F(ScreensTest, OpensByItselfOnTheOtherScreen) {
  for (const char* how : {"Hráme!", "Kufor"}) {
    SCOPED_TRACE(how);
    Console()->hide();
    StartGame(how);
    EXPECT_TRUE(Fills(Console(), "Right"));
    EXPECT_TRUE(Console()->isMaximized());
    EXPECT_TRUE(Fills(Main, "Left"));
    EXPECT_TRUE(Main->Obrazovkamodertora1->isChecked());
    EXPECT_FALSE(Console()->SharesStageScreen());
    EXPECT_FALSE(Console()->KonzolaUkazat->isVisible());
    EXPECT_EQ(Console()->KonzolaOdpoved->text(), CurrentEntry().chopped(6));
  }
}

// Closing the console by hand, by its close box or F5, keeps it closed at the next games, also after a
// restart of the program; opening it by hand lets it open by itself again.
TEST_F(ScreensTest, ClosedByHandStaysClosedUntilOpenedByHand) {
  StartGame("Kufor");
  ASSERT_TRUE(Fills(Console(), "Right"));
  Console()->close();
  StartGame("Hráme!");
  EXPECT_FALSE(Console()->isVisible());

  PressF5();
  EXPECT_TRUE(Fills(Console(), "Right"));
  PressF5();
  EXPECT_FALSE(Console()->isVisible());
  app::Stop();
  // The scoring game left in play is offered at the start; this test does not go on with it.
  Expect(testing_support::ClickButton(QStringLiteral("No")));
  app::Start();
  Done();
  StartGame("Kufor");
  EXPECT_FALSE(Console()->isVisible()) << "the host's choice was forgotten";

  Main->Obrazovkamodertora1->trigger();
  EXPECT_TRUE(Fills(Console(), "Right"));
  app::Stop();
  app::Start();
  StartGame("Kufor");
  EXPECT_TRUE(Fills(Console(), "Right"));
}

// "Prehodiť obrazovky" trades the screens, both windows maximised again, and trades them back.
TEST_F(ScreensTest, SwapsTheScreens) {
  StartGame("Hráme!");
  ASSERT_TRUE(Fills(Console(), "Right"));
  ASSERT_TRUE(Console()->KonzolaPrehodit->isEnabled());
  Click(Console()->KonzolaPrehodit);
  EXPECT_TRUE(Fills(Main, "Right"));
  EXPECT_TRUE(Fills(Console(), "Left"));
  EXPECT_TRUE(Main->isMaximized());
  EXPECT_TRUE(Console()->isMaximized());
  EXPECT_FALSE(Console()->SharesStageScreen());
  // Play goes on on the new screen: the stage's picture area follows it.
  ClickTile(1, 1);
  EXPECT_EQ(Main->Image1->width(), Screen("Right")->availableGeometry().width() - Main->Panel1->width());
  Click(Console()->KonzolaPrehodit);
  EXPECT_TRUE(Fills(Main, "Left"));
  EXPECT_TRUE(Fills(Console(), "Right"));
}

// A console moved onto the stage's screen hides the answer at once, and hides it again each time it
// comes back there, whatever the host asked before.
TEST_F(ScreensTest, OnTheStageScreenTheAnswerHides) {
  StartGame("Kufor");
  ASSERT_TRUE(Fills(Console(), "Right"));
  const QString name = CurrentEntry().chopped(6);
  const auto moveTo = [](QPoint place) {
    Console()->showNormal();
    Console()->setGeometry(QRect(place, QSize(800, 600)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Console()->geometry().topLeft() == place; }, 3000));
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    moveTo({100, 100});
    EXPECT_TRUE(Console()->SharesStageScreen());
    EXPECT_FALSE(Console()->KonzolaUkazat->isChecked());
    EXPECT_EQ(Console()->KonzolaOdpoved->text(), "Odpoveď je skrytá.");
    CheckShowAnswer();
    EXPECT_EQ(Console()->KonzolaOdpoved->text(), name);
    moveTo({1400, 100});
    EXPECT_FALSE(Console()->SharesStageScreen());
    EXPECT_EQ(Console()->KonzolaOdpoved->text(), name);
  }
}

// A screen unplugged brings both windows to the one left: the stage maximised, the console a window on
// the same screen with the answer hidden; the round stays as it was and play goes on from the console.
TEST_F(ScreensTest, SurvivesAScreenRemoved) {
  const struct {
    const char* gone;
    const char* left;
    QJsonObject keep;
  } cases[] = {{"Right", "Left", kLeft}, {"Left", "Right", kRight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gone);
    SetScreens({kLeft, kRight});
    Console()->hide();
    StartGame("Kufor");
    ASSERT_TRUE(Fills(Console(), "Right"));
    ClickTile(2, 3);
    const QString entry = CurrentEntry();

    SetScreens({c.keep});
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    EXPECT_TRUE(Fills(Main, c.left));
    EXPECT_TRUE(QTest::qWaitFor([] { return Console()->isVisible() && !Console()->isMaximized(); }, 3000));
    EXPECT_TRUE(Screen(c.left)->geometry().contains(Console()->geometry()));
    EXPECT_TRUE(Console()->SharesStageScreen());
    EXPECT_EQ(Console()->KonzolaOdpoved->text(), "Odpoveď je skrytá.");
    EXPECT_FALSE(Console()->KonzolaPrehodit->isEnabled());
    EXPECT_EQ(CurrentEntry(), entry);
    EXPECT_FALSE(kit::Visible(Tile(2, 3)));
    EXPECT_EQ(CoveredTiles(), 99);

    Click(Console()->KonzolaDalej);
    EXPECT_NE(CurrentEntry(), entry);
    EXPECT_EQ(CoveredTiles(), 100);
    WaitBannerDown();
  }
}

}  // namespace
