// The scoring game: players entered through the name prompt, the turn order, the cost of tiles, the
// reward of guesses and the end of a round.
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include "game/game.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/string_grid.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::AcceptError;
using play_testing::PlayTest;
using testing_support::AcceptMessage;
using testing_support::TypeAndClick;

const QSet<QString> kTaunts = {"A vieš, že nemáš pravdu!", "To teda ani náhodou!", "Tesne vedľa!", "Zabudni!",
                               "Mýliť sa je ľudské!"};

class ScoringTest : public PlayTest {
protected:
  QString Score(int row) const { return Main->Pole->Cell(1, row); }
  QString OnTurn() const { return Main->Label2->text(); }
  // Any entry of the guess list but the one on screen.
  QString WrongEntry() const {
    for (const QString& entry : Main->ListBox1->Items())
      if (entry != CurrentEntry()) return entry;
    return {};
  }
  // Selects the guess and presses "Je to on?"; a wrong guess is answered in its message box.
  QString Guess(const QString& entry) {
    ClickItem(Main->ListBox1, entry);
    EXPECT_TRUE(Main->Button1->isEnabled());
    QString taunt;
    if (entry != CurrentEntry()) Expect(AcceptMessage(&taunt));
    Click(Main->Button1);
    Done();
    return taunt;
  }
  // Uncovers all tiles but this one, as if they had been clicked.
  static void LeaveOnlyTile(int row, int column) {
    SetCovered([row, column](int r, int c) { return r == row && c == column; });
  }
};

// Names must reach the players list, the score table and the name label exactly as typed, blanks
// included; a cancelled prompt must add nothing.
TEST_F(ScoringTest, PlayersComeFromTheNamePromptAsTyped) {
  Open(Main->Bodovanie1, GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"}));
  EXPECT_FALSE(Main->Button4->isEnabled());
  EXPECT_FALSE(Main->Button5->isEnabled());

  Expect(TypeAndClick("Edit1", "Eva", "CancelBtn"));
  Click(Main->Button3);
  Done();
  EXPECT_EQ(Main->ListBox2->Count(), 0);
  EXPECT_FALSE(Main->Button5->isEnabled());

  AddPlayer("  Jozef ");
  AddPlayer("Eva");
  EXPECT_EQ(Main->ListBox2->Items(), QStringList({"  Jozef ", "Eva"}));
  EXPECT_FALSE(Main->Button4->isEnabled());
  EXPECT_TRUE(Main->Button5->isEnabled());

  Click(Main->Button5);
  EXPECT_EQ(VisiblePanels(), "1");
  EXPECT_EQ(Main->Pole->RowCount(), 3);
  EXPECT_EQ(Main->Pole->Cell(0, 0), "Hráč");
  EXPECT_EQ(Main->Pole->Cell(1, 0), "Skóre");
  EXPECT_EQ(Main->Pole->Cell(0, 1), "  Jozef ");
  EXPECT_EQ(Main->Pole->Cell(0, 2), "Eva");
  EXPECT_EQ(Score(1), "0");
  EXPECT_EQ(Score(2), "0");
  EXPECT_EQ(OnTurn(), "  Jozef ");
}

// With nine or more players the rows scroll: the header row "Hráč / Skóre" must stay in view, and every
// row keep the table's sizes.
TEST_F(ScoringTest, ScoreTableHeaderStaysInViewWhenTheRowsScroll) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)"});
  QStringList players;
  for (int i = 1; i <= 12; ++i) players << QStringLiteral("Hráč %1").arg(i);
  StartScoring(game, players);
  kit::StringGrid* grid = Main->Pole;
  ASSERT_EQ(grid->RowCount(), 13);
  EXPECT_EQ(grid->columnWidth(0), 87);
  EXPECT_EQ(grid->columnWidth(1), 44);
  QApplication::processEvents();
  grid->scrollToBottom();
  QApplication::processEvents();
  ASSERT_GT(grid->rowAt(0), 0) << "the rows did not scroll";
  EXPECT_EQ(grid->Cell(0, 12), "Hráč 12");
  const QHeaderView* header = grid->horizontalHeader();
  ASSERT_TRUE(header->isVisibleTo(grid));
  EXPECT_EQ(header->height(), 15);
  EXPECT_EQ(header->y(), grid->viewport()->y() - 15);
  EXPECT_EQ(header->model()->headerData(0, Qt::Horizontal).toString(), "Hráč");
  EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), "Skóre");
  for (int row = 0; row < 12; ++row) EXPECT_EQ(grid->rowHeight(row), 15) << row;
  EXPECT_EQ(header->sectionSize(0), 87);
  EXPECT_EQ(header->sectionSize(1), 44);
}

// Qt gives Enter only to default buttons, so Enter on a focused button of the game window did nothing.
// Every button of the panels must take Enter and the keypad's Enter; after a right guess by Enter the
// go-on button has the keyboard, so a second Enter goes on instead of guessing again.
TEST_F(ScoringTest, EnterPressesTheFocusedButton) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
  const auto enter = [](QPushButton* button, Qt::Key key = Qt::Key_Return) {
    button->setFocus();
    QTest::keyClick(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  };
  Open(Main->Bodovanie1, game);
  Expect(TypeAndClick("Edit1", "A", "OKBtn"));
  enter(Main->Button3);
  Done();
  Expect(TypeAndClick("Edit1", "B", "OKBtn"));
  enter(Main->Button3, Qt::Key_Enter);
  Done();
  EXPECT_EQ(Main->ListBox2->Items(), QStringList({"A", "B"}));
  ClickItem(Main->ListBox2, "B");
  enter(Main->Button4);
  EXPECT_EQ(Main->ListBox2->Items(), QStringList({"A"}));
  enter(Main->Button5);
  ASSERT_EQ(VisiblePanels(), "1");

  ClickTile(1, 1);
  enter(Main->Button2);
  EXPECT_EQ(BannerText(), "Pokračuje ďalší hráč.");
  ClickItem(Main->ListBox1, CurrentEntry());
  enter(Main->Button1);
  EXPECT_EQ(Score(1), "9");
  ASSERT_EQ(Main->focusWidget(), Main->BtnDalej);
  QTest::keyClick(Main->focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  EXPECT_EQ(CoveredTiles(), 100);
  EXPECT_EQ(Score(1), "9") << "the second Enter guessed again";

  Open(Main->Skre1, game);
  enter(Main->Button6);
  EXPECT_EQ(CoveredTiles(), 0);
  const QString shown = CurrentEntry();
  enter(Main->Button7, Qt::Key_Enter);
  EXPECT_NE(CurrentEntry(), shown);
  EXPECT_EQ(CoveredTiles(), 100);
}

// The prompt behind "Pridať" must open empty each time with OK disabled, refuse a name of blanks even
// by Enter, and add nothing when left by Escape.
TEST_F(ScoringTest, NamePromptOpensEmptyAndRefusesBlanks) {
  Open(Main->Bodovanie1, GameWithPictures("Hra", {"Jozef (png)"}));
  AddPlayer("Eva");
  bool emptyAtStart = false, okAtStart = true, okForBlanks = true, openAfterEnter = false;
  Expect([&](QWidget* prompt) {
    auto* edit = prompt->findChild<QLineEdit*>("Edit1");
    auto* ok = prompt->findChild<QPushButton*>("OKBtn");
    emptyAtStart = edit->text().isEmpty();
    okAtStart = ok->isEnabled();
    QTest::keyClicks(edit, "   ");
    okForBlanks = ok->isEnabled();
    QTest::keyClick(edit, Qt::Key_Return);
    openAfterEnter = prompt->isVisible();
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  Click(Main->Button3);
  Done();
  EXPECT_TRUE(emptyAtStart);
  EXPECT_FALSE(okAtStart);
  EXPECT_FALSE(okForBlanks);
  EXPECT_TRUE(openAfterEnter);
  EXPECT_EQ(Main->ListBox2->Items(), QStringList({"Eva"}));
}

// "Odstrániť" removes the selected name and leaves none selected; the buttons must follow the list,
// or "Hráme!" starts a game without players.
TEST_F(ScoringTest, RemovingNamesFollowsTheEnabledRules) {
  Open(Main->Bodovanie1, GameWithPictures("Hra", {"Jozef (png)"}));
  for (const char* name : {"A", "B", "C"}) AddPlayer(name);
  // A selection by keyboard counts as much as one by mouse.
  Main->ListBox2->setFocus();
  QTest::keyClick(Main->ListBox2, Qt::Key_Down);
  ASSERT_EQ(Main->ListBox2->ItemIndex(), 0);
  EXPECT_TRUE(Main->Button4->isEnabled());
  ClickItem(Main->ListBox2, "B");
  EXPECT_TRUE(Main->Button4->isEnabled());
  Click(Main->Button4);
  EXPECT_EQ(Main->ListBox2->Items(), QStringList({"A", "C"}));
  EXPECT_EQ(Main->ListBox2->ItemIndex(), -1);
  EXPECT_FALSE(Main->Button4->isEnabled());
  EXPECT_TRUE(Main->Button5->isEnabled());
  for (const char* name : {"C", "A"}) {
    ClickItem(Main->ListBox2, name);
    Click(Main->Button4);
  }
  EXPECT_EQ(Main->ListBox2->Count(), 0);
  EXPECT_FALSE(Main->Button4->isEnabled());
  EXPECT_FALSE(Main->Button5->isEnabled());
}

// "Hráme!" must give the first player the first turn over a freshly covered random picture, with no
// guess selected yet and no pass before a tile.
TEST_F(ScoringTest, HrameStartsWithTheFirstPlayer) {
  StartScoring(GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)", "Mária (png)"}), {"A", "B", "C"});
  EXPECT_EQ(OnTurn(), "A");
  EXPECT_EQ(Main->ListBox2->ItemIndex(), 0);
  EXPECT_TRUE(Main->ListBox1->Items().contains(CurrentEntry()));
  EXPECT_EQ(EntryOnScreen(), CurrentEntry());
  EXPECT_EQ(CoveredTiles(), 100);
  EXPECT_FALSE(Main->Button1->isEnabled());
  EXPECT_FALSE(Main->Button2->isEnabled());
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Score(row), "0");
}

// Passing gives the turn on in list order and back from the last to the first; a lone player keeps
// it. The pass must cost nothing and be possible only after a tile of one's own.
TEST_F(ScoringTest, PassesGoRoundThePlayers) {
  const struct {
    QStringList players;
    QStringList turns;
  } cases[] = {{{"A", "B", "C"}, {"B", "C", "A", "B"}}, {{"A"}, {"A", "A"}}};
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.players.join(",").toStdString());
    StartScoring(game, c.players);
    ASSERT_EQ(OnTurn(), "A");
    int tile = 0;
    QList<int> scores(c.players.size() + 1, 0);
    for (const QString& next : c.turns) {
      const int row = Main->ListBox2->ItemIndex() + 1;
      EXPECT_FALSE(Main->Button2->isEnabled());
      ClickTile(1, ++tile);
      EXPECT_EQ(Score(row), QString::number(--scores[row]));
      EXPECT_TRUE(Main->Button2->isEnabled());
      Click(Main->Button2);
      EXPECT_EQ(BannerText(), "Pokračuje ďalší hráč.");
      EXPECT_EQ(Score(row), QString::number(scores[row]));
      EXPECT_EQ(OnTurn(), next);
      EXPECT_EQ(Main->ListBox2->Item(Main->ListBox2->ItemIndex()), next);
      EXPECT_FALSE(Main->Button2->isEnabled());
    }
    WaitBannerDown();
  }
}

// The worked round: A uncovers three tiles and guesses wrong (-10), B uncovers one and guesses right
// (9); the next round belongs to the player after B.
TEST_F(ScoringTest, WrongThenRightGuess) {
  const struct {
    QStringList players;
    const char* nextRound;
  } cases[] = {{{"A", "B", "C"}, "C"}, {{"A", "B"}, "A"}};
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.players.join(",").toStdString());
    StartScoring(game, c.players);
    EXPECT_FALSE(BannerUp());
    for (int i = 1; i <= 3; ++i) {
      ClickTile(3, i);
      EXPECT_TRUE(BannerUp());
      EXPECT_EQ(BannerText(), "Strata bodu!");
      EXPECT_EQ(Score(1), QString::number(-i));
      WaitBannerDown();
    }
    const QString taunt = Guess(WrongEntry());
    EXPECT_TRUE(kTaunts.contains(taunt)) << taunt.toStdString();
    EXPECT_EQ(BannerText(), "Strata siedmych bodov!");
    EXPECT_EQ(Score(1), "-10");
    EXPECT_EQ(OnTurn(), "B");
    EXPECT_EQ(CoveredTiles(), 97);
    EXPECT_FALSE(kit::Visible(Main->BtnDalej));

    ClickTile(4, 4);
    const QString answer = CurrentEntry();
    Guess(answer);
    EXPECT_EQ(BannerText(), "Zisk desiatich bodov!");
    EXPECT_EQ(Score(1), "-10");
    EXPECT_EQ(Score(2), "9");
    EXPECT_EQ(CoveredTiles(), 0);
    EXPECT_TRUE(kit::Visible(Main->BtnDalej));
    // The go-on button lies over the guess list and the guess and pass buttons.
    for (QWidget* under : std::initializer_list<QWidget*>{Main->ListBox1, Main->Button1, Main->Button2})
      EXPECT_EQ(Main->Panel1->childAt(under->geometry().center()), Main->BtnDalej);
    EXPECT_EQ(OnTurn(), c.nextRound);
    // The keyboard goes to the go-on button: Space on the guess button under it would score again.
    EXPECT_EQ(Main->focusWidget(), Main->BtnDalej);

    // The next round: the go-on button hides itself, a new picture is covered, the turn stays where
    // the guess left it and the guess stays selected.
    WaitBannerDown();
    Click(Main->BtnDalej);
    EXPECT_FALSE(kit::Visible(Main->BtnDalej));
    EXPECT_EQ(CoveredTiles(), 100);
    EXPECT_EQ(EntryOnScreen(), CurrentEntry());
    EXPECT_EQ(OnTurn(), c.nextRound);
    EXPECT_EQ(Main->ListBox1->Item(Main->ListBox1->ItemIndex()), answer);
    EXPECT_TRUE(Main->Button1->isEnabled());
    EXPECT_FALSE(BannerUp());
  }
}

// The guess list shows the game's order: sorted again by a locale of its own, the list box's rows named
// other entries to the game, and a right guess scored as wrong. Slovak puts "Ch" after "H", English before.
TEST_F(ScoringTest, GuessListShowsTheGamesOrder) {
  const QLocale previous;
  const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
  for (const char* locale : {"sk_SK", "en_US"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    StartScoring(GameWithPictures("Hra", {"Hrabal (png)", "Chalupa (png)", "Ivan (png)"}), {"A"});
    EXPECT_EQ(Main->ListBox1->Items(), Main->Game->Now().guesses);
    EXPECT_EQ(Main->ListBox1->Items().indexOf("Chalupa (png)") < Main->ListBox1->Items().indexOf("Hrabal (png)"),
              QByteArray(locale) == "en_US");
    Guess(CurrentEntry());
    EXPECT_EQ(Score(1), "10");
  }
}

// Every wrong guess costs seven points and taunts with one of the five texts, drawn at random.
TEST_F(ScoringTest, WrongGuessesTauntWithTheFiveTexts) {
  StartScoring(GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"}), {"A"});
  QSet<QString> seen;
  for (int i = 1; i <= 20; ++i) {
    const QString taunt = Guess(WrongEntry());
    EXPECT_TRUE(kTaunts.contains(taunt)) << taunt.toStdString();
    seen.insert(taunt);
    EXPECT_EQ(Score(1), QString::number(-7 * i));
  }
  // Twenty draws of one in five all alike would mean the draw is not random.
  EXPECT_GE(seen.size(), 2);
}

// Uncovering the last tile must charge it, name the entry, offer the next round and pass the turn.
TEST_F(ScoringTest, LastTileEndsTheRound) {
  StartScoring(GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"}), {"A", "B"});
  LeaveOnlyTile(7, 3);
  ClickTile(7, 3);
  EXPECT_EQ(Score(1), "-1");
  EXPECT_TRUE(BannerUp());
  EXPECT_EQ(BannerText(), "Bol to " + CurrentEntry());
  EXPECT_TRUE(kit::Visible(Main->BtnDalej));
  EXPECT_EQ(OnTurn(), "B");
  EXPECT_FALSE(Main->Button2->isEnabled());

  WaitBannerDown();
  Click(Main->BtnDalej);
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  EXPECT_EQ(CoveredTiles(), 100);
  EXPECT_EQ(OnTurn(), "B");
}

// Two entries of one name are two entries: only the very entry on screen is a right guess.
TEST_F(ScoringTest, OnlyTheExactEntryIsRight) {
  StartScoring(GameWithPictures("Hra", {"Jozef (png)", "Jozef (bmp)"}), {"A"});
  const QString other = CurrentEntry() == "Jozef (png)" ? "Jozef (bmp)" : "Jozef (png)";
  EXPECT_TRUE(kTaunts.contains(Guess(other)));
  EXPECT_EQ(Score(1), "-7");
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  EXPECT_TRUE(Guess(CurrentEntry()).isEmpty());
  EXPECT_EQ(Score(1), "3");
  EXPECT_TRUE(kit::Visible(Main->BtnDalej));
}

// Tiles left over from presenter mode can be clicked while the players are entered: they must only
// uncover, with no charge, no banner and no end of round, and never the players list's index error.
TEST_F(ScoringTest, LeftoverTilesInSetupOnlyUncover) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (bmp)"});
  Open(Main->Skre1, game);
  WaitBannerDown();
  Open(Main->Bodovanie1, game);
  EXPECT_EQ(CoveredTiles(), 100);

  ClickTile(2, 2);
  EXPECT_EQ(CoveredTiles(), 99);
  EXPECT_FALSE(BannerUp());

  // The last of them, once with nobody in the players list and once with a player.
  LeaveOnlyTile(5, 5);
  ClickTile(5, 5);
  AddPlayer("A");
  LeaveOnlyTile(6, 6);
  ClickTile(6, 6);
  EXPECT_EQ(CoveredTiles(), 0);
  EXPECT_FALSE(BannerUp());
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  EXPECT_EQ(Main->ListBox2->ItemIndex(), -1);
  EXPECT_EQ(OnTurn(), "Label2");
  EXPECT_EQ(VisiblePanels(), "2");

  Click(Main->Button5);
  EXPECT_EQ(Score(1), "0");
  EXPECT_EQ(OnTurn(), "A");
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  EXPECT_EQ(CoveredTiles(), 100);
}

// A game without entries stops "Hráme!" with the index error before the first turn is given: the
// fresh score table shows, the last player is still selected and the name label is unchanged.
TEST_F(ScoringTest, EmptyGameStopsHrameBeforeTheFirstTurn) {
  Open(Main->Bodovanie1, WriteGame("Prazdna", {}));
  AddPlayer("A");
  AddPlayer("B");
  QString message;
  Expect(AcceptError(&message));
  Click(Main->Button5);
  Done();
  EXPECT_EQ(message, "List index out of bounds (0)");
  EXPECT_EQ(VisiblePanels(), "1");
  EXPECT_EQ(Main->Pole->RowCount(), 3);
  EXPECT_EQ(Score(2), "0");
  EXPECT_EQ(Main->ListBox2->ItemIndex(), 1);
  EXPECT_EQ(OnTurn(), "Label2");
}

}  // namespace
