// The end of a scoring game: "Koniec hry" from the menu and the console asks first and holds the phones
// while it asks; the standings then fill the picture area with ties sharing a place, the console and the
// fanfare follow, and "Hráme!" or another game leaves them.
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QListWidget>

#include "game/game.h"
#include "kit/list_box.h"
#include "kit/picture_box.h"
#include "kit/string_grid.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "play/console_preview.h"
#include "play/sounds.h"
#include "play/standings_view.h"
#include "tests/play/console_fixture.h"

namespace {

using play_testing::ConsoleTest;
using testing_support::ClickButton;
using StandingsTest = ConsoleTest;

QStringList Texts(const QList<QLabel*>& labels, bool accessible) {
  QStringList texts;
  for (const QLabel* label : labels) texts << (accessible ? label->accessibleName() : label->text());
  return texts;
}

// What a label of rich text shows, as a reader sees it.
QString Shown(const QLabel* label) {
  QTextDocument document;
  document.setHtml(label->text());
  return document.toPlainText();
}

// A question answered either way, from either window: only Áno ends the game, once, with the fanfare;
// while the question is open the phones' moves wait; the item and the button are live only in play.
TEST_F(StandingsTest, KoniecHryAsksFromTheMenuAndTheConsole) {
  QSignalSpy fanfare(Main->Sound, &Sounds::FanfareStarted);
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
  PressF5();
  EXPECT_FALSE(Main->Koniechry1->isEnabled()) << "before any game";
  EXPECT_FALSE(Console()->KonzolaKoniec->isEnabled()) << "before any game";
  Open(Main->Bodovanie1, game);
  EXPECT_FALSE(Main->Koniechry1->isEnabled()) << "in scoring setup";
  const struct {
    const char* way;
    bool console;
    bool yes;
  } cases[] = {{"menu, Nie", false, false}, {"menu, Áno", false, true}, {"console, Nie", true, false},
               {"console, Áno", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    if (Main->Game->Now().mode != game::Mode::ScoringPlay) StartScoring(game, {"A", "B"});
    ASSERT_TRUE(Main->Koniechry1->isEnabled());
    ASSERT_TRUE(Console()->KonzolaKoniec->isVisible() && Console()->KonzolaKoniec->isEnabled());
    fanfare.clear();
    QString question;
    bool held = false;
    Expect([&](QWidget* box) {
      question = qobject_cast<QMessageBox*>(box)->text();
      held = Main->Game->Now().hostModal;
      ClickButton(c.yes ? "Yes" : "No")(box);
    });
    if (c.console) {
      Click(Console()->KonzolaKoniec);
    } else {
      Main->Koniechry1->trigger();
    }
    Done();
    EXPECT_EQ(question, "Ukončiť hru a ukázať poradie?");
    EXPECT_TRUE(held) << "the phones may move while the host is asked";
    EXPECT_FALSE(Main->Game->Now().hostModal);
    EXPECT_EQ(Main->Game->Now().Ended(), c.yes);
    EXPECT_EQ(Main->Poradie->isVisible(), c.yes);
    EXPECT_EQ(fanfare.size(), c.yes ? 1 : 0);
    EXPECT_EQ(Main->Koniechry1->isEnabled(), !c.yes);
    EXPECT_EQ(Console()->KonzolaKoniec->isEnabled(), !c.yes);
  }
}

// Ties share a place and its step (1., 1., 3.), the fourth is listed under the podium, the facts under
// that; all of it is text for a screen reader, names as typed. The standings lie over the picture area
// beside the players list, the console says the same, and "Hráme!" plays again with the same names.
TEST_F(StandingsTest, StandingsOnTheStageAndTheConsoleUntilTheNextGame) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
  const QStringList names = {"Jana", "<b>Peter</b>", "Zuzana", "Ondrej"};
  StartScoring(game, names);
  // Each player pays for tiles and passes: -1, -1, -2, then -3 for the last, still on turn.
  const int tiles[] = {1, 1, 2, 3};
  int column = 1;
  for (int player = 0; player < 4; ++player) {
    for (int i = 0; i < tiles[player]; ++i) ClickTile(1, column++);
    if (player < 3) Click(Main->Button2);
  }
  Expect(ClickButton("Yes"));
  Main->Koniechry1->trigger();
  Done();

  StandingsView* view = Main->Poradie;
  ASSERT_TRUE(view->isVisible());
  const QList<QLabel*> podium = view->findChildren<QLabel*>("PoradieHrac");
  EXPECT_EQ(Texts(podium, true),
            QStringList({"1. Jana – -1 bod", "1. <b>Peter</b> – -1 bod", "3. Zuzana – -2 body"}));
  ASSERT_EQ(podium.size(), 3);
  EXPECT_EQ(Shown(podium[1]), "<b>Peter</b>\n-1 bod");
  EXPECT_EQ(podium[0]->parentWidget(), podium[1]->parentWidget()) << "a shared place on one step";
  EXPECT_EQ(view->findChild<QWidget*>("PoradieStupen2"), nullptr) << "nobody is second";
  EXPECT_LT(view->findChild<QWidget*>("PoradieStupen1")->x(), view->findChild<QWidget*>("PoradieStupen3")->x());
  const QListWidget* rest = view->findChild<QListWidget*>("PoradieZoznam");
  ASSERT_EQ(rest->count(), 1);
  EXPECT_EQ(rest->item(0)->text(), "4. Ondrej – -3 body");
  const QStringList facts = Texts(view->findChildren<QLabel*>("PoradieFakt"), false);
  EXPECT_EQ(facts, Main->Game->Now().facts);
  EXPECT_EQ(facts.value(0), "Obrázkov v hre: 0");

  // Over the picture and its tiles, beside the players list with the same names.
  EXPECT_EQ(view->geometry(), Main->Image1->geometry());
  const QWidget* seen = Main->Client->childAt(view->geometry().center());
  EXPECT_TRUE(seen == view || view->isAncestorOf(seen));
  EXPECT_EQ(VisiblePanels(), "2");
  EXPECT_EQ(Main->ListBox2->Items(), names);
  EXPECT_TRUE(Main->Button5->isEnabled());

  PressF5();
  EXPECT_EQ(Console()->KonzolaOdpoved->text(), "Koniec hry");
  EXPECT_TRUE(Console()->KonzolaPoradie->isVisible());
  EXPECT_FALSE(Console()->KonzolaNahlad->isVisible());
  EXPECT_EQ(Console()->KonzolaPoradie->text(),
            "1. Jana – -1 bod\n1. <b>Peter</b> – -1 bod\n3. Zuzana – -2 body\n4. Ondrej – -3 body\n\n" +
                Main->Game->Now().facts.join(u'\n'));

  Click(Main->Button5);
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(Console()->KonzolaPoradie->isVisible());
  EXPECT_TRUE(Console()->KonzolaNahlad->isVisible());
  EXPECT_EQ(VisiblePanels(), "1");
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(Main->Pole->Cell(0, row), names[row - 1]);
    EXPECT_EQ(Main->Pole->Cell(1, row), "0");
  }

  // Another game opened leaves the standings as well.
  Expect(ClickButton("Yes"));
  Click(Console()->KonzolaKoniec);
  Done();
  ASSERT_TRUE(view->isVisible());
  Open(Main->Bodovanie1, game);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(Console()->KonzolaOdpoved->text(), "Hra ešte nezačala.");
}

}  // namespace
