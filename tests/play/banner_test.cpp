// The banner that announces the events of play, and the blinking name of the player on turn.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/timer.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::PlayTest;
using BannerTest = PlayTest;

// Counts how often the name label changes its visibility within the time.
int BlinksWithin(int ms) {
  int changes = 0;
  bool shown = kit::Visible(Main->Label2);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QTest::qWait(10);
    if (kit::Visible(Main->Label2) != shown) {
      shown = !shown;
      ++changes;
    }
  }
  return changes;
}

// The banner must come down by itself after its period, and only then.
TEST_F(BannerTest, ComesDownAfterItsPeriod) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)"}));
  EXPECT_TRUE(BannerUp());
  EXPECT_TRUE(Main->TimerText->Enabled());
  QTest::qWait(300);
  EXPECT_TRUE(BannerUp());
  QTest::qWait(900);
  EXPECT_FALSE(BannerUp());
  EXPECT_FALSE(Main->TimerText->Enabled());
  // What lay under it shows unchanged.
  EXPECT_EQ(CoveredTiles(), 100);
  EXPECT_TRUE(kit::Visible(Main->Image1));
}

// A second announcement while the first is up replaces the text at once but must not restart the
// period: QTimer::start() on a running timer would keep the banner up for another 750 ms.
TEST_F(BannerTest, SecondBannerDoesNotExtendTheFirst) {
  ShowBanner(QStringLiteral("Strata bodu!"));
  QTest::qWait(350);
  ASSERT_TRUE(BannerUp()) << "the first banner came down too early to test";
  QElapsedTimer sinceSecond;
  sinceSecond.start();
  ShowBanner(QStringLiteral("Bol to Jozef (png)"));
  EXPECT_EQ(BannerText(), "Bol to Jozef (png)");
  WaitBannerDown();
  // Restarted, it could not come down before 750 ms after the second call.
  EXPECT_LT(sinceSecond.elapsed(), 700);
}

// In scoring play the banner must cover the picture area only, so that the guess and pass buttons
// stay usable beside it; in presenter mode it covers the whole area below the menu bar.
TEST_F(BannerTest, FillsThePictureAreaButNotThePanel) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
  StartScoring(game, {"Eva"});
  ClickTile(1, 1);
  ASSERT_TRUE(BannerUp());
  EXPECT_EQ(BannerText(), "Strata bodu!");
  const QRect client = Main->Client->rect();
  EXPECT_EQ(Main->PanelText->geometry(), QRect(0, 0, client.width() - 185, client.height()));
  EXPECT_EQ(Main->PanelText->geometry(), Main->Image1->geometry());
  EXPECT_EQ(Main->LabelText->geometry(), Main->PanelText->contentsRect());
  EXPECT_FALSE(Main->LabelText->wordWrap());
  EXPECT_EQ(Main->LabelText->alignment(), Qt::AlignCenter);
  EXPECT_EQ(Main->LabelText->font().family(), "Bookman Old Style");
  EXPECT_TRUE(Main->LabelText->font().bold());
  EXPECT_EQ(Main->LabelText->font().pixelSize(), 37);
  // The banner lies over the tiles; the pass button beside it is the one a click finds.
  const auto onTop = [](QWidget* control) {
    return Main->Client->childAt(control->mapTo(Main->Client, control->rect().center()));
  };
  EXPECT_EQ(onTop(Tile(5, 5)), Main->LabelText);
  EXPECT_EQ(onTop(Main->Button2), Main->Button2);

  Open(Main->Skre1, game);
  ASSERT_TRUE(BannerUp());
  EXPECT_EQ(Main->PanelText->geometry(), client);
  EXPECT_EQ(Main->LabelText->geometry(), Main->PanelText->contentsRect());
}

// The name must blink from the first showing of the window on, whichever mode the window is in, and
// go on behind a modal window; the banner must come down behind one too.
TEST_F(BannerTest, TimersTickBehindModalWindows) {
  EXPECT_TRUE(Main->TimerBlikaj->Enabled());
  // About five changes a second at 100 ms; a stopped or stalled timer gives none or one.
  EXPECT_GE(BlinksWithin(1000), 4);

  Open(Main->Bodovanie1, GameWithPictures("Hra", {"Jozef (png)"}));
  int blinks = 0;
  bool bannerUpInside = false, bannerDownInside = false;
  ShowBanner(QStringLiteral("Pokračuje ďalší hráč."));
  Expect([&](QWidget* prompt) {
    bannerUpInside = BannerUp();
    blinks = BlinksWithin(1000);
    bannerDownInside = !BannerUp();
    prompt->findChild<QPushButton*>("CancelBtn")->click();
  });
  Click(Main->Button3);
  Done();
  EXPECT_TRUE(bannerUpInside);
  EXPECT_TRUE(bannerDownInside);
  EXPECT_GE(blinks, 4);
  EXPECT_EQ(Main->ListBox2->Count(), 0);
}

}  // namespace
