// A game kept in the journal as it is played: the program closed during scoring play offers it at the
// next start, Áno brings the stage back as it was, Nie or another game leaves it, a presenter game
// ends at a normal close, and a game on the command line asks nothing.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QListWidget>
#include <QTreeView>
#include <QLockFile>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/startup.h"
#include "data/game_file.h"
#include "game/game.h"
#include "journal/journal.h"
#include "journal/location.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "play/turn_clock.h"
#include "results/Vysledky_Form.h"
#include "tests/play/hand_ticks.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::PlayTest;
using testing_support::AcceptMessage;
using testing_support::ClickButton;
using testing_support::ModalDriver;

// A question box: records its text and presses "Áno" or "Nie".
ModalDriver::Answer Answer(bool yes, QString* text) {
  return [=](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    *text = box->text();
    ClickButton(yes ? QStringLiteral("Yes") : QStringLiteral("No"))(dialog);
  };
}

class ContinueTest : public PlayTest {
protected:
  // Closes the program normally and starts it again, answering what it asks with the answers given.
  void Restart(std::initializer_list<ModalDriver::Answer> answers, const QStringList& arguments = {}) {
    Done();
    app::Stop();
    for (const ModalDriver::Answer& answer : answers) Expect(answer);
    app::Start(QStringList{QStringLiteral("portrix")} + arguments);
    Done();
    testing_support::Wait(50);
  }

  // A scoring game played a little: tiles, a wrong guess, a step taken back.
  game::State PlaySome() {
    game_ = GameWithPictures(QStringLiteral("Slávni"), {"Adam (jpg)", "Beáta (png)", "Cyril (jpg)", "Dana (png)"});
    StartScoring(game_, {"Ľubo", "Mária"});
    ClickTile(1, 1);
    ClickTile(2, 2);
    Click(Main->Button2);  // Ľubo passes
    ClickTile(3, 3);
    const QString entry = CurrentEntry();
    ClickItem(Main->ListBox1, entry == "Adam (jpg)" ? "Beáta (png)" : "Adam (jpg)");
    Expect(AcceptMessage());
    Click(Main->Button1);  // Mária guesses wrong
    Done();
    WaitBannerDown();
    ClickTile(4, 4);
    Main->Undo();
    return Main->Game->Now();
  }

  QString game_;
};

TEST_F(ContinueTest, AnsweredAnoTheStageComesBackAsItWas) {
  const game::State played = PlaySome();
  const QString table = Main->Pole->Cell(1, 1) + "/" + Main->Pole->Cell(1, 2);
  QString question;
  Restart({Answer(true, &question)});

  const QString when = QLocale(QLocale::Slovak).toString(QDateTime::currentDateTime(), QStringLiteral("d. M. yyyy"));
  EXPECT_TRUE(question.startsWith(QStringLiteral("Hra „Slávni“ z ") + when)) << question.toStdString();
  EXPECT_TRUE(question.endsWith(QStringLiteral(" nebola dokončená. Pokračovať v nej?"))) << question.toStdString();
  game::State back = Main->Game->Now();
  back.hostModal = played.hostModal;
  EXPECT_EQ(back, played);
  // The stage shows it: the picture under the same tiles, the scores, the turn, the history.
  EXPECT_EQ(EntryOnScreen(), played.entry);
  EXPECT_EQ(CoveredTiles(), played.CoveredCount());
  EXPECT_EQ(Main->Pole->Cell(1, 1) + "/" + Main->Pole->Cell(1, 2), table);
  EXPECT_EQ(Main->Label2->text(), played.players[played.turn].name);
  EXPECT_EQ(VisiblePanels(), "1");
  EXPECT_FALSE(BannerUp());
  Main->Redo();
  EXPECT_EQ(CoveredTiles(), played.CoveredCount() - 1);

  // Played on and closed again, it is offered again with the moves after the restart.
  const game::State further = Main->Game->Now();
  Restart({Answer(true, &question)});
  back = Main->Game->Now();
  back.hostModal = further.hostModal;
  EXPECT_EQ(back, further);
}

// A game with a clock comes back with its own length and its time-outs, and the turn on play gets a
// fresh full clock, paused until the host resumes it, so that nobody loses the turn to the restart.
TEST_F(ContinueTest, AClockedGameComesBackPausedWithAFullClock) {
  auto* ticks = new play_testing::HandTicks;
  Main->Clock->SetTicks(ticks);
  game_ = GameWithPictures(QStringLiteral("Slávni"), {"Adam (jpg)", "Beáta (png)", "Cyril (jpg)"});
  Open(Main->Bodovanie1, game_);
  AddPlayer("Ľubo");
  AddPlayer("Mária");
  Main->CasNaTah->setValue(45);
  Click(Main->Button5);
  Done();
  ClickTile(1, 1);
  ticks->Pass(45);  // Ľubo's time runs out
  ASSERT_EQ(Main->Label2->text(), "Mária");
  ticks->Pass(30);
  const game::State played = Main->Game->Now();
  Main->CasNaTah->setValue(0);  // the setting is not the game's
  QString question;
  Restart({Answer(true, &question)});

  game::State back = Main->Game->Now();
  back.hostModal = played.hostModal;
  EXPECT_EQ(back, played);
  EXPECT_EQ(back.turnSeconds, 45);
  EXPECT_EQ(Main->Odpocet->text(), "Pauza");
  ticks = new play_testing::HandTicks;
  Main->Clock->SetTicks(ticks);
  EXPECT_FALSE(ticks->On());
  Main->Button2->setFocus();
  QTest::keyClick(Main->Button2, Qt::Key_P);
  EXPECT_EQ(Main->Odpocet->text(), "0:45");
  EXPECT_TRUE(ticks->On());
}

TEST_F(ContinueTest, AnsweredNieTheGameIsLeftAndNotOfferedAgain) {
  PlaySome();
  QString question;
  Restart({Answer(false, &question)});
  EXPECT_EQ(Main->Game->Now().mode, game::Mode::Idle);
  EXPECT_EQ(CoveredTiles(), 0);
  Restart({});  // nothing asked
  const auto games = app::GameJournal()->Games(0, 10);
  ASSERT_EQ(games.size(), 1);
  EXPECT_EQ(games[0].outcome, journal::Outcome::Left);
}

// Another game opened over the one in play leaves it; "Koniec hry" ends it; neither is offered.
TEST_F(ContinueTest, AGameOpenedOverItOrEndedIsNotOffered) {
  PlaySome();
  Open(Main->Skre1, game_);
  Restart({});
  StartScoring(game_, {"Eva", "Fero"});
  ClickTile(5, 5);
  Main->Run(game::Command::EndGame());
  Restart({});
  const auto games = app::GameJournal()->Games(0, 10);
  ASSERT_EQ(games.size(), 3);
  EXPECT_EQ(games[2].outcome, journal::Outcome::Left);
  EXPECT_EQ(games[1].outcome, journal::Outcome::Ended);  // the presenter game, at the normal close
  EXPECT_EQ(games[1].mode, journal::Mode::Presenter);
  EXPECT_EQ(games[0].outcome, journal::Outcome::Ended);
  EXPECT_EQ(games[0].winners, QStringList{"Fero"});
  EXPECT_EQ(app::GameJournal()->Standings(games[0].id),
            (QList<journal::Standing>{{"Fero", 0, 1}, {"Eva", -1, 2}}));

  // "Výsledky…" lists the scoring games, the newest first with its standings.
  Main->Vsledky1->trigger();
  TVysledky* results = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<TVysledky*>(window)) results = found;
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(results->VysledkyZoznam->model()->rowCount(), 2);
  ASSERT_EQ(results->VysledkyPoradie->count(), 2);
  EXPECT_EQ(results->VysledkyPoradie->item(0)->text(), QStringLiteral("1. Fero – 0 bodov"));
}

// A wrong guess reached the journal only when the host closed the taunt, so a crash while it was up lost
// the move. The journal holds it while the taunt is still up; the stage shows the charged score, the
// taunt, then the banner and the next player, and the phones wait for the host throughout.
TEST_F(ContinueTest, AWrongGuessIsKeptWhileTheTauntIsUp) {
  game_ = GameWithPictures(QStringLiteral("Slávni"), {"Adam (jpg)", "Beáta (png)"});
  StartScoring(game_, {"Ľubo", "Mária"});
  ClickTile(1, 1);
  WaitBannerDown();
  ClickItem(Main->ListBox1, CurrentEntry() == "Adam (jpg)" ? "Beáta (png)" : "Adam (jpg)");
  QStringList kept;
  QString score, onTurn;
  bool bannerUp = true, phonesWait = false;
  Qt::WindowModality modality = Qt::NonModal;
  Expect([&](QWidget* taunt) {
    journal::Journal* journal = app::GameJournal();
    EXPECT_TRUE(journal->WaitUntilWritten(10000));
    for (const journal::CommandRecord& record : journal->Commands(journal->CurrentGame()).value_or(QList<journal::CommandRecord>()))
      kept << record.kind;
    score = Main->Pole->Cell(1, 1);
    onTurn = Main->Label2->text();
    bannerUp = BannerUp();
    phonesWait = Main->Game->Now().hostModal;
    modality = taunt->windowModality();
    AcceptMessage()(taunt);
  });
  Click(Main->Button1);
  Done();
  ASSERT_FALSE(kept.isEmpty());
  EXPECT_EQ(kept.last(), QStringLiteral("guess"));
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_TRUE(phonesWait);
  EXPECT_EQ(score, "-8");
  EXPECT_EQ(onTurn, QStringLiteral("Ľubo"));
  EXPECT_FALSE(bannerUp);
  // Once it is closed: the banner, the next player, and the phones' moves again.
  EXPECT_EQ(BannerText(), QStringLiteral("Strata siedmych bodov!"));
  EXPECT_EQ(Main->Label2->text(), QStringLiteral("Mária"));
  EXPECT_FALSE(Main->Game->Now().hostModal);
}

// A typing slip in the open dialog during scoring play cost the evening: the players list emptied, the
// setup panel came up and the journal left the game. The error is shown and the game stays in play, on
// the stage and in the journal, whichever way of playing was asked for.
TEST_F(ContinueTest, AGameThatFailsToOpenLeavesScoringPlayAsItWas) {
  const game::State played = PlaySome();
  const QString table = Main->Pole->Cell(1, 1) + "/" + Main->Pole->Cell(1, 2);
  journal::Journal* journal = app::GameJournal();
  const qint64 id = journal->CurrentGame();
  ASSERT_NE(id, 0);
  ASSERT_TRUE(journal->WaitUntilWritten(10000));
  const qsizetype commands = journal->Commands(id).value_or(QList<journal::CommandRecord>()).size();
  for (QAction* command : {Main->Bodovanie1, Main->Skre1}) {
    SCOPED_TRACE(command->objectName().toStdString());
    QString message;
    Open(command, kit::ToQ(PhotoFolder) + QStringLiteral("/Slavni.pxg"), testing_support::AcceptError(&message));
    EXPECT_EQ(message, "File not found");
    game::State now = Main->Game->Now();
    now.hostModal = played.hostModal;
    EXPECT_TRUE(now == played);
    EXPECT_EQ(VisiblePanels(), "1");
    EXPECT_EQ(Main->Pole->Cell(1, 1) + "/" + Main->Pole->Cell(1, 2), table);
    EXPECT_EQ(Main->Label2->text(), played.players[played.turn].name);
    EXPECT_EQ(EntryOnScreen(), played.entry);
    EXPECT_EQ(CoveredTiles(), played.CoveredCount());
  }
  EXPECT_EQ(journal->CurrentGame(), id);
  ASSERT_TRUE(journal->WaitUntilWritten(10000));
  EXPECT_EQ(journal->Commands(id).value_or(QList<journal::CommandRecord>()).size(), commands);
  // Played on, it is still the game offered at the next start.
  ClickTile(5, 5);
  const game::State further = Main->Game->Now();
  QString question;
  Restart({Answer(true, &question)});
  game::State back = Main->Game->Now();
  back.hostModal = further.hostModal;
  EXPECT_TRUE(back == further);
}

// A game on the command line opens without a question; the unfinished one waits for the next start.
TEST_F(ContinueTest, AGameOnTheCommandLineAsksNothing) {
  const game::State played = PlaySome();
  Restart({}, {game_});
  EXPECT_EQ(Main->Game->Now().mode, game::Mode::Presenter);
  QString question;
  Restart({Answer(true, &question)});
  EXPECT_EQ(Main->Game->Now().players, played.players);
}

// A game file that lost an entry the game played, or is gone: told once, and a normal start.
TEST_F(ContinueTest, AChangedOrMissingGameCannotGoOn) {
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "missing" : "changed");
    PlaySome();
    if (remove) {
      QFile::remove(game_);
    } else {
      WriteGame(QStringLiteral("Slávni"), {"Zuzana (jpg)"});
    }
    QString told;
    Restart({AcceptMessage(&told)});
    EXPECT_EQ(told, QStringLiteral("Hra „Slávni“ sa odvtedy zmenila alebo chýba, nedá sa v nej pokračovať."));
    EXPECT_EQ(Main->Game->Now().mode, game::Mode::Idle);
    Restart({});
  }
}

// A journal that is no database is put aside with one message, and the program starts a new one.
TEST_F(ContinueTest, ADamagedJournalIsPutAsideWithOneMessage) {
  PlaySome();
  Done();
  app::Stop();
  const QString path = journal::DatabasePath();
  QFile::remove(path + QStringLiteral("-wal"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray(4096, 'x'));
  file.close();
  QString told;
  Expect(AcceptMessage(&told));
  app::Start();
  Done();
  EXPECT_TRUE(told.startsWith(QStringLiteral("Záznam hier bol poškodený; odložil som ho ako portrix.sqlite.poskodena-")))
      << told.toStdString();
  EXPECT_TRUE(told.endsWith(QStringLiteral(" a začínam nový."))) << told.toStdString();
  EXPECT_EQ(Main->Game->Now().mode, game::Mode::Idle);
  Restart({});
}

// A second program on the same journal writes nothing and says so once; play goes on.
TEST_F(ContinueTest, ASecondInstanceSaysOnceThatItsGameIsNotSaved) {
  Done();
  app::Stop();
  journal::Journal first;
  ASSERT_EQ(first.Open().availability, journal::Availability::Kept);
  app::Start();
  const QString game = GameWithPictures(QStringLiteral("Slávni"), {"Adam (jpg)", "Beáta (png)"});
  for (int time = 0; time < 2; ++time) {
    Open(Main->Bodovanie1, game);
    AddPlayer(QStringLiteral("Eva"));
    QString told;
    if (time == 0) Expect(AcceptMessage(&told));
    Click(Main->Button5);  // "Hráme!"
    if (time == 0) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
      EXPECT_TRUE(told.startsWith(QStringLiteral("Priebeh hry sa nedá ukladať: "))) << told.toStdString();
    }
    testing_support::Wait(100);
    Done();
    EXPECT_EQ(Main->Game->Now().mode, game::Mode::ScoringPlay);
  }
  Restart({});  // still held by the first: nothing offered
  EXPECT_TRUE(first.Games(0, 10).isEmpty());
}

}  // namespace
