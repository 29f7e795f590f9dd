// The clock of each turn on the stage and the console, its seconds driven by the test: it counts down,
// turns red with a tick in the last five seconds, passes the turn at zero with "Čas vypršal!", restarts
// at every new turn, stops under a modal window, behind "Poďme ďalej..." and while paused. Without a
// clock nothing of it shows and P is an ordinary key. (A game brought back: continue_test.cpp.)
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "game/game.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/settings.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "play/sounds.h"
#include "play/turn_clock.h"
#include "tests/play/console_fixture.h"
#include "tests/play/hand_ticks.h"

namespace {

using play_testing::ConsoleTest;
using play_testing::HandTicks;
using testing_support::AcceptMessage;
using testing_support::ClickButton;


class ClockTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ticks_ = new HandTicks;
    Main->Clock->SetTicks(ticks_);
  }
  // Scoring play of A and B with this clock chosen in the setup.
  void Play(int seconds) {
    const QString game = GameWithPictures("Hra", {"Adam (png)", "Beáta (png)", "Cyril (png)"});
    Open(Main->Bodovanie1, game);
    AddPlayer("A");
    AddPlayer("B");
    Main->CasNaTah->setValue(seconds);
    Click(Main->Button5);
    Done();
  }
  static QString Shown() { return Main->Odpocet->isVisible() ? Main->Odpocet->text() : QString(); }
  // Red as the room sees it: some of the label's pixels are drawn red.
  static bool Red() {
    const QImage image = Main->Odpocet->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const QColor c = image.pixelColor(x, y); c.red() > 150 && c.green() < 90 && c.blue() < 90) return true;
    return false;
  }
  static QString OnTurn() { return Main->Label2->text(); }

  HandTicks* ticks_ = nullptr;
};

// The setup offers "bez limitu" and 15 to 180 s in steps of 15, remembered; without a clock the stage
// shows no countdown, P stays an ordinary key and no time-out ever comes.
TEST_F(ClockTest, WithoutAClockNothingChanges) {
  QSpinBox* box = Main->CasNaTah;
  EXPECT_EQ(box->value(), 0);
  EXPECT_EQ(box->text(), "bez limitu");
  EXPECT_EQ(box->geometry(), QRect(16, 352, 153, 21));
  EXPECT_EQ(box->parentWidget(), static_cast<QWidget*>(Main->Panel2));
  box->stepUp();
  EXPECT_EQ(box->value(), 15);
  box->setValue(200);
  EXPECT_EQ(box->value(), 180);
  box->setValue(40);
  EXPECT_EQ(box->value(), 45) << "whole steps only";
  EXPECT_EQ(kit::Settings().value("Main/CasNaTah").toInt(), 45);

  Play(0);
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(ticks_->On());
  EXPECT_FALSE(Main->Clock->Shown());
  QTest::keyClick(Main, Qt::Key_P);
  EXPECT_FALSE(Main->Clock->Paused());
  EXPECT_EQ(OnTurn(), "A");
  PressF5();
  EXPECT_FALSE(Console()->KonzolaOdpocet->isVisible());
  EXPECT_FALSE(Console()->KonzolaPauza->isVisible());
}

// The countdown each second, red with a tick in the last five; at zero the banner and the next player,
// with a full clock again, and nobody's score changed.
TEST_F(ClockTest, CountsDownAndPassesTheTurnAtZero) {
  QSignalSpy sounds(Main->Sound, &Sounds::Started);
  Play(15);
  PressF5();
  EXPECT_EQ(Main->Odpocet->geometry(), QRect(112, 8, 65, 17));
  EXPECT_EQ(Shown(), "0:15");
  EXPECT_EQ(Console()->KonzolaOdpocet->text(), "0:15");
  ticks_->Pass(1);
  EXPECT_EQ(Shown(), "0:14");
  ticks_->Pass(8);
  EXPECT_EQ(Shown(), "0:06");
  EXPECT_FALSE(Red());
  sounds.clear();
  ticks_->Pass(1);
  EXPECT_EQ(Shown(), "0:05");
  EXPECT_TRUE(Red());
  EXPECT_EQ(Console()->KonzolaOdpocet->text(), "0:05");
  ticks_->Pass(4);
  EXPECT_EQ(Shown(), "0:01");
  int ticks = 0;
  for (const QList<QVariant>& sound : sounds) ticks += sound[0].value<TMain::PlayEvent>() == TMain::PlayEvent::ClockTick;
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(OnTurn(), "A");
  ticks_->Pass(1);
  EXPECT_TRUE(BannerUp());
  EXPECT_EQ(BannerText(), "Čas vypršal!");
  EXPECT_EQ(OnTurn(), "B");
  EXPECT_EQ(Shown(), "0:15");
  EXPECT_FALSE(Red());
  EXPECT_EQ(Main->Game->Now().players[0].score, 0);
  EXPECT_EQ(Main->Game->Now().players[1].score, 0);
  // The banner does not stop the clock: the buttons stay usable under it.
  EXPECT_TRUE(ticks_->On());
  ticks_->Pass(2);
  EXPECT_EQ(Shown(), "0:13");
}

// A tile keeps the turn and its clock; a pass, a step back or forward to another player, and a new round
// give a full clock; "Poďme ďalej..." stops it.
TEST_F(ClockTest, EveryNewTurnHasAFullClock) {
  Play(30);
  ticks_->Pass(10);
  ClickTile(1, 1);
  EXPECT_EQ(Shown(), "0:20");
  Click(Main->Button2);  // "Neviem..."
  EXPECT_EQ(OnTurn(), "B");
  EXPECT_EQ(Shown(), "0:30");
  ticks_->Pass(10);
  QTest::keyClick(Main, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(OnTurn(), "A");
  EXPECT_EQ(Shown(), "0:30");
  ticks_->Pass(10);
  QTest::keyClick(Main, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(OnTurn(), "B");
  EXPECT_EQ(Shown(), "0:30");

  ticks_->Pass(10);
  ClickItem(Main->ListBox1, CurrentEntry());
  Click(Main->Button1);
  ASSERT_TRUE(Main->BtnDalej->isVisible());
  EXPECT_FALSE(ticks_->On()) << "stopped behind \"Poďme ďalej...\"";
  const QString before = Shown();
  ticks_->Run(true);
  ticks_->Pass(3);
  EXPECT_EQ(Shown(), before);
  Click(Main->BtnDalej);
  EXPECT_TRUE(ticks_->On());
  EXPECT_EQ(Shown(), "0:30");
}

// P (not in a list), the Pause key and the console's button pause and resume; a paused clock reads
// "Pauza" and keeps its seconds. A modal window stops it while it is up.
TEST_F(ClockTest, PausedByTheHostAndByAModalWindow) {
  Play(45);
  PressF5();
  ticks_->Pass(5);
  Main->Button2->setFocus();
  QTest::keyClick(Main->Button2, Qt::Key_P);
  EXPECT_EQ(Shown(), "Pauza");
  EXPECT_EQ(Console()->KonzolaOdpocet->text(), "Pauza");
  EXPECT_EQ(Console()->KonzolaPauza->text(), "Pokračovať");
  EXPECT_FALSE(ticks_->On());
  Click(Console()->KonzolaPauza);
  EXPECT_EQ(Shown(), "0:40");
  EXPECT_EQ(Console()->KonzolaPauza->text(), "Pauza");
  QTest::keyClick(Main->Button2, Qt::Key_Pause);
  EXPECT_EQ(Shown(), "Pauza");
  QTest::keyClick(Main->Button2, Qt::Key_Pause);
  EXPECT_EQ(Shown(), "0:40");
  // In a list P finds entries.
  QTest::keyClick(Main->ListBox1, Qt::Key_P);
  EXPECT_FALSE(Main->Clock->Paused());

  bool stopped = false;
  Expect([&](QWidget* box) {
    stopped = !ticks_->On();
    ClickButton("No")(box);
  });
  Main->Koniechry1->trigger();
  Done();
  EXPECT_TRUE(stopped) << "the clock ran under a modal window";
  EXPECT_TRUE(ticks_->On());
  EXPECT_EQ(Shown(), "0:40");
}

}  // namespace
