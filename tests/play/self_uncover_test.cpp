// Presenter mode uncovering the picture by itself, its seconds and draw in the test's hand: S and the
// console start and stop it, one tile at a time at the pace in the order of the draw, until the picture
// is whole; a buzzer and another picture stop it, a modal window holds it.
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <random>

#include "game/game.h"
#include "game/tile_order.h"
#include "kit/panel.h"
#include "kit/settings.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "play/self_uncover.h"
#include "play/turn_clock.h"
#include "tests/play/console_fixture.h"
#include "tests/play/hand_ticks.h"

namespace {

using play_testing::ConsoleTest;
using play_testing::HandTicks;


std::function<int(int)> Seeded(unsigned seed) {
  auto generator = std::make_shared<std::mt19937>(seed);
  return [generator](int count) { return std::uniform_int_distribution<int>(0, count - 1)(*generator); };
}

class SelfUncoverTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ticks_ = new HandTicks;
    Main->Samo->SetTicks(ticks_);
    Main->Samo->SetDraw(Seeded(11));
    Open(Main->Skre1, GameWithPictures("Hra", {"Adam (png)", "Beáta (png)", "Cyril (png)"}));
    PressF5();
  }
  static QList<int> Uncovered() {
    QList<int> tiles;
    for (int tile = 0; tile < game::kTiles; ++tile)
      if (!Main->Game->Now().covered[tile]) tiles << tile;
    return tiles;
  }

  HandTicks* ticks_ = nullptr;
};

// One tile every pace, in the order the seed gives, the console telling it; the pace kept in the settings.
TEST_F(SelfUncoverTest, OneTileAtThePaceInTheSeedsOrder) {
  const QList<int> order = game::TileOrder(Seeded(11));
  EXPECT_EQ(Console()->KonzolaTempo->value(), 3);
  QTest::keyClick(Main, Qt::Key_S);
  EXPECT_TRUE(Main->Samo->On());
  EXPECT_TRUE(Console()->KonzolaSamo->isChecked());
  EXPECT_EQ(Console()->KonzolaSamoStav->text(), "Odkrýva sa samo, 3 s\nĎalšie políčko o 3 s");
  ticks_->Pass(2);
  EXPECT_EQ(Uncovered(), QList<int>());
  EXPECT_EQ(Console()->KonzolaSamoStav->text(), "Odkrýva sa samo, 3 s\nĎalšie políčko o 1 s");
  ticks_->Pass(1);
  EXPECT_EQ(Uncovered(), QList<int>({order[0]}));
  Console()->KonzolaTempo->setValue(1);
  EXPECT_EQ(kit::Settings().value("Konzola/Tempo").toInt(), 1);
  // The host's own tile is skipped by the order.
  Main->Run(game::Command::Uncover(order[1]));
  ticks_->Pass(1);
  QList<int> expected = {order[0], order[1], order[2]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Uncovered(), expected);
  Click(Console()->KonzolaSamo);
  EXPECT_FALSE(Main->Samo->On());
  EXPECT_FALSE(ticks_->On());
  EXPECT_FALSE(Console()->KonzolaSamoStav->isVisible());
}

// Whole, it stops by itself; another picture stops it and lies covered; S while a tile is called only
// drops the call.
TEST_F(SelfUncoverTest, StopsWhenWholeOnAnotherPictureAndKeepsTileCalls) {
  Console()->KonzolaTempo->setValue(1);
  SetCovered([](int row, int column) { return row == 1 && column <= 2; });
  Click(Console()->KonzolaSamo);
  ticks_->Pass(5);
  EXPECT_TRUE(Main->Game->Now().AllUncovered());
  EXPECT_FALSE(Main->Samo->On());
  EXPECT_FALSE(Console()->KonzolaSamo->isChecked());

  QTest::keyClick(Main, Qt::Key_N);
  QTest::keyClick(Main, Qt::Key_S);
  ticks_->Pass(1);
  EXPECT_EQ(Uncovered().size(), 1);
  QTest::keyClick(Main, Qt::Key_Right);
  EXPECT_FALSE(Main->Samo->On());
  EXPECT_EQ(Uncovered().size(), 0);

  QTest::keyClick(Main, Qt::Key_C);
  QTest::keyClick(Main, Qt::Key_S);
  EXPECT_FALSE(Main->Samo->On()) << "S while a call is typed";
  EXPECT_FALSE(Main->CallBox->isVisible());
  QTest::keyClicks(Main, "c7");
  QTest::keyClick(Main, Qt::Key_Return);
  EXPECT_EQ(Uncovered(), QList<int>({game::TileOf(3, 7)}));
}

// A phone's buzzer stops it and S goes on; a modal window holds it while it is up.
TEST_F(SelfUncoverTest, BuzzerStopsItAModalWindowHoldsIt) {
  Console()->KonzolaTempo->setValue(1);
  ASSERT_TRUE(Main->Run(game::Command::TakeSeat("token", "Jana")));
  QTest::keyClick(Main, Qt::Key_S);
  ticks_->Pass(2);
  ASSERT_TRUE(Main->Run(game::Command::Buzz("token")));
  EXPECT_FALSE(Main->Samo->On());
  EXPECT_FALSE(ticks_->On());
  QTest::keyClick(Main, Qt::Key_S);
  EXPECT_TRUE(ticks_->On());
  ticks_->Pass(1);
  EXPECT_EQ(Uncovered().size(), 3);

  ASSERT_TRUE(Main->Run(game::Command::HostModal(true)));
  EXPECT_FALSE(ticks_->On());
  EXPECT_TRUE(Main->Samo->On());
  ASSERT_TRUE(Main->Run(game::Command::HostModal(false)));
  EXPECT_TRUE(ticks_->On());
}

}  // namespace
