// The host's console on one screen: a window above the stage that follows every step of play, whose
// clicks and keys play as the stage's own, and that hides the answer while the room may see it.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/settings.h"
#include "kit/string_grid.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "play/console_preview.h"
#include "tests/play/console_fixture.h"

namespace {

using play_testing::ConsoleTest;
using testing_support::AcceptMessage;

QString Answer() { return Main->Konzola->KonzolaOdpoved->text(); }

// Every control of the console that plays, enabled or not, as "Dalej Spat Odkry Undo Redo" of those
// enabled.
QString Enabled() {
  TKonzola* k = Main->Konzola;
  QStringList names;
  for (QPushButton* button : {k->KonzolaDalej, k->KonzolaSpat, k->KonzolaOdkry, k->KonzolaUndo, k->KonzolaRedo})
    if (button->isVisible() && button->isEnabled()) names << button->objectName().mid(7);
  return names.join(u' ');
}

// The console opens by F5 or the menu item as a window of 800 × 600 above the stage, not by itself with
// one screen, and comes back where the host left it; F5 in the console closes it as well.
TEST_F(ConsoleTest, OneScreenWindowOpensByHandAndKeepsItsPlace) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
  StartScoring(game, {"A"});
  EXPECT_FALSE(Console()->isVisible()) << "opened by itself on one screen";

  PressF5();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Console()));
  EXPECT_TRUE(Main->Obrazovkamodertora1->isChecked());
  EXPECT_FALSE(Console()->isMaximized());
  EXPECT_EQ(Console()->size(), QSize(800, 600));
  EXPECT_EQ(Console()->parentWidget(), Main) << "not kept above the stage";
  EXPECT_TRUE(Console()->isWindow());

  Console()->setGeometry(40, 50, 640, 480);
  Console()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Console()));
  QTest::keyClick(Console()->KonzolaDalej, Qt::Key_F5);
  EXPECT_FALSE(Console()->isVisible());
  EXPECT_FALSE(Main->Obrazovkamodertora1->isChecked());

  Main->Obrazovkamodertora1->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Console()));
  EXPECT_EQ(Console()->geometry(), QRect(40, 50, 640, 480));
  Console()->close();
  EXPECT_FALSE(Main->Obrazovkamodertora1->isChecked());
}

// Before a game the console has nothing to show and nothing to do.
TEST_F(ConsoleTest, BeforeAnyGame) {
  PressF5();
  EXPECT_EQ(Answer(), "Hra ešte nezačala.");
  EXPECT_EQ(Enabled(), "");
  EXPECT_FALSE(Console()->KonzolaDalsi->isVisible());
  EXPECT_FALSE(Console()->KonzolaSkore->isVisible());
  EXPECT_EQ(TilesSeen(), "nothing drawn");
}

// The console must follow each kind of step of scoring play at once, from the stage, the console's
// picture and its keys alike: the answer, the tiles it draws, the scores with the player on turn, and
// what can be taken back or done again.
TEST_F(ConsoleTest, FollowsEveryStepOfScoringPlay) {
  const QString game = RedGame("Hra", {"Jozef (png)", "Karol (png)"});
  StartScoring(game, {"A", "B"});
  PressF5();
  CheckShowAnswer();
  const QString wrong = CurrentEntry() == "Jozef (png)" ? "Karol (png)" : "Jozef (png)";
  const struct {
    const char* step;
    std::function<void()> act;
    QStringList scores;
    const char* enabled;
  } steps[] = {
      {"tile on the stage", [this] { ClickTile(1, 1); }, {"▶ A -1", "B 0"}, "Undo"},
      {"tile on the console",
       [] {
         QTest::mouseClick(Main->Konzola->KonzolaNahlad, Qt::LeftButton, {},
                           Main->Konzola->KonzolaNahlad->TileRect(3, 4).center());
       },
       {"▶ A -2", "B 0"}, "Undo"},
      {"pass", [this] { Click(Main->Button2); }, {"A -2", "▶ B 0"}, "Undo"},
      {"wrong guess",
       [this, wrong] {
         ClickItem(Main->ListBox1, wrong);
         Expect(AcceptMessage());
         Click(Main->Button1);
         Done();
       },
       {"▶ A -2", "B -7"}, "Undo"},
      {"undo on the console", [this] { Click(Console()->KonzolaUndo); }, {"A -2", "▶ B 0"}, "Undo Redo"},
      {"undo by key in the console",
       [] { QTest::keyClick(Main->Konzola->KonzolaNahlad, Qt::Key_Z, Qt::ControlModifier); },
       {"▶ A -2", "B 0"}, "Undo Redo"},
      {"redo on the console", [this] { Click(Console()->KonzolaRedo); }, {"A -2", "▶ B 0"}, "Undo Redo"},
      {"right guess",
       [this] {
         ClickItem(Main->ListBox1, CurrentEntry());
         Click(Main->Button1);
       },
       {"▶ A -2", "B 10"}, "Undo"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act();
    EXPECT_EQ(Answer(), CurrentEntry().chopped(6));
    EXPECT_EQ(Scores(), step.scores);
    EXPECT_EQ(Enabled(), step.enabled);
    EXPECT_EQ(TilesSeen(), StageTiles());
  }
  EXPECT_EQ(TilesSeen(), QString(100, u'.')) << "the right guess uncovers everything";
  // The player on turn stands out.
  EXPECT_TRUE(Console()->KonzolaSkore->text().contains("<b>A</b>"));
  EXPECT_EQ(Console()->KonzolaSkore->font().pixelSize(), 18);
  EXPECT_EQ(Console()->KonzolaOdpoved->font().pixelSize(), 28);
  EXPECT_TRUE(Console()->KonzolaOdpoved->font().bold());

  // A new round: a new answer, every tile covered again, nothing to take back.
  Click(Main->BtnDalej);
  EXPECT_EQ(Answer(), "Odpoveď je skrytá.");
  CheckShowAnswer();
  EXPECT_EQ(Answer(), CurrentEntry().chopped(6));
  EXPECT_EQ(TilesSeen(), QString(100, u'#'));
  EXPECT_EQ(Enabled(), "");
}

// Players' names are their own typing: markup in one must show as typed, blanks included, and never
// turn the score list into something else.
TEST_F(ConsoleTest, ScoresShowNamesAsTyped) {
  StartScoring(GameWithPictures("Hra", {"Jozef (png)"}), {" <i>Ann</i> ", "50% & %1"});
  PressF5();
  EXPECT_EQ(Scores(), QStringList({"▶  <i>Ann</i>  0", "50% & %1 0"}));
}

// In presenter mode the console's buttons and keys step through the pictures as the toolbar and the
// remote do; it shows the next name, and the stage shows neither name anywhere.
TEST_F(ConsoleTest, FollowsPresenterModeAndTheStageShowsNoName) {
  const QString game = RedGame("Hra", {"Zuzana (png)", "adam (png)", "Eva (png)"});
  Open(Main->Skre1, game);
  PressF5();
  CheckShowAnswer();
  const struct {
    const char* step;
    std::function<void()> act;
    const char* answer;
    const char* next;
    const char* tiles;  // "all", "none", or one uncovered tile's row and column
  } steps[] = {
      {"start", [] {}, "adam", "Ďalej: Eva", "all"},
      {"Ďalší obrázok", [this] { Click(Console()->KonzolaDalej); }, "Eva", "Ďalej: Zuzana", "all"},
      {"Page Down in the console",
       [] { QTest::keyClick(Main->Konzola->KonzolaNahlad, Qt::Key_PageDown); }, "Zuzana", "Ďalej: adam", "all"},
      {"Predchádzajúci", [this] { Click(Console()->KonzolaSpat); }, "Eva", "Ďalej: Zuzana", "all"},
      {"a call in the console",
       [] {
         for (Qt::Key key : {Qt::Key_C, Qt::Key_7, Qt::Key_Return}) QTest::keyClick(Main->Konzola->KonzolaNahlad, key);
       },
       "Eva", "Ďalej: Zuzana", "C 7"},
      {"a click on the console's tile",
       [] {
         QTest::mouseClick(Main->Konzola->KonzolaNahlad, Qt::LeftButton, {},
                           Main->Konzola->KonzolaNahlad->TileRect(10, 10).center());
       },
       "Eva", "Ďalej: Zuzana", "C 7, J 10"},
      {"Odkryť všetko", [this] { Click(Console()->KonzolaOdkry); }, "Eva", "Ďalej: Zuzana", "none"},
      {"Left in the console", [] { QTest::keyClick(Main->Konzola->KonzolaNahlad, Qt::Key_Left); }, "adam",
       "Ďalej: Eva", "all"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act();
    // Every new picture hides the answer again until asked for.
    if (Answer() == "Odpoveď je skrytá.") CheckShowAnswer();
    EXPECT_EQ(Answer(), step.answer);
    EXPECT_EQ(Console()->KonzolaDalsi->text(), step.next);
    EXPECT_EQ(Enabled(), "Dalej Spat Odkry");
    QString expected = QString(100, step.tiles == QString("none") ? u'.' : u'#');
    if (step.tiles == QString("C 7")) expected[26] = u'.';
    if (step.tiles == QString("C 7, J 10")) expected[26] = expected[99] = u'.';
    EXPECT_EQ(StageTiles(), expected);
    EXPECT_EQ(TilesSeen(), expected);

    // Nothing on the stage in view names the answer or the next entry.
    for (const QWidget* widget : Main->findChildren<QWidget*>()) {
      if (!widget->isVisible() || widget->window() != Main) continue;
      QString text;
      if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
      if (const auto* button = qobject_cast<const QPushButton*>(widget)) text = button->text();
      if (const auto* panel = qobject_cast<const kit::Panel*>(widget)) text = panel->Caption();
      EXPECT_FALSE(text.contains(step.answer) || text.contains(QString(step.next).mid(7)))
          << widget->objectName().toStdString() << ": " << text.toStdString();
    }
    WaitBannerDown();
  }
  EXPECT_FALSE(Console()->KonzolaSkore->isVisible());
}

// On the stage's screen the room may see the console: the names stay hidden and the covered tiles
// opaque until the host asks, and every new picture hides them again.
TEST_F(ConsoleTest, AnswerHiddenOnTheStageScreenUntilAskedFor) {
  const QString game = RedGame("Hra", {"Zuzana (png)", "adam (png)"});
  Open(Main->Skre1, game);
  PressF5();
  ASSERT_TRUE(Console()->SharesStageScreen());
  ASSERT_TRUE(Console()->KonzolaUkazat->isVisible());
  EXPECT_EQ(Answer(), "Odpoveď je skrytá.");
  EXPECT_EQ(Console()->KonzolaDalsi->text(), "Odpoveď je skrytá.");
  EXPECT_EQ(TilesSeen(), QString(100, u'o')) << "the picture shows through the covered tiles";

  CheckShowAnswer();
  EXPECT_EQ(Answer(), "adam");
  EXPECT_EQ(Console()->KonzolaDalsi->text(), "Ďalej: Zuzana");
  EXPECT_EQ(TilesSeen(), QString(100, u'#'));

  Click(Main->Button7);
  EXPECT_FALSE(Console()->KonzolaUkazat->isChecked());
  EXPECT_EQ(Answer(), "Odpoveď je skrytá.");
  EXPECT_EQ(Console()->KonzolaDalsi->text(), "Odpoveď je skrytá.");
  EXPECT_EQ(TilesSeen(), QString(100, u'o'));
}

}  // namespace
