// The window "Výsledky hier" over a journal of games played through the model: scoring games only,
// newest first, the selected game's standings as readable rows and its facts, and the CSV export of the
// selected games or all, and the removal of the selected games after a question.
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/standings.h"
#include "journal/command_codec.h"
#include "journal/journal.h"
#include "results/Vysledky_Form.h"
#include "results/csv_export.h"
#include "results/games_model.h"
#include "results/kept_game.h"
#include "tests/support/modal_driver.h"

namespace {

using game::Command;
using journal::Outcome;
using testing_support::ChooseFile;
using testing_support::ClickButton;
using testing_support::ModalDriver;

// Every game in these tests starts with these three entries.
const QStringList kEntries = {QStringLiteral("Adam (jpg)"), QStringLiteral("Beáta (png)"), QStringLiteral("Cyril (jpg)")};

// A game played live and recorded in the journal as the stage records it.
class Played {
public:
  // Recording is connected before the first command runs, so the opening commands reach the
  // journal as well. A presenter game is only opened: it adds no players and does not start play.
  Played(journal::Journal& journal, const QString& file, const QStringList& players,
         journal::Mode mode = journal::Mode::Scoring)
      : journal_(journal), live_([](int) { return 0; }) {
    journal::GameStart start;
    start.photoFolder = QStringLiteral("/fotky");
    start.gameFile = file;
    start.entries = kEntries;
    start.fileSha256 = QByteArray(64, 'a');
    start.mode = mode;
    start.players = players;
    id_ = journal_.BeginGame(start);
    QObject::connect(&live_, &game::Game::Completed, [this](const Command& command) {
      // Only commands for which Journaled returns true are encoded and recorded.
      if (journal::Journaled(command)) journal_.Record(journal::Encode(command));
    });
    if (mode == journal::Mode::Presenter) {
      Run(Command::OpenForPresenter(file, kEntries));
      return;
    }
    Run(Command::OpenForScoring(file, kEntries));
    for (const QString& player : players) Run(Command::AddPlayer(player));
    Run(Command::StartPlay());
  }
  // Each command is expected to succeed. A failure reports the command's kind and reason, and the
  // test goes on.
  void Run(const Command& command) {
    const game::Result result = live_.Run(command);
    EXPECT_TRUE(result) << int(command.kind) << ": " << result.reason.toStdString();
  }
  // The selection of the guess list lasts from round to round.
  void GuessRight() {
    const int right = int(live_.Now().guesses.indexOf(live_.Now().entry));
    if (live_.Now().guess != right) Run(Command::SelectGuess(right));
    Run(Command::Guess());
  }
  // Ended as "Koniec hry" ends a game: its standings stored with it.
  void End() {
    // The standings are stored before Finish, in the journal's own Standing type.
    QList<journal::Standing> standings;
    for (const game::Standing& s : game::StandingsOf(live_.Now().players))
      standings.append({s.name, s.score, s.place});
    journal_.StoreStandings(id_, standings);
    journal_.Finish(id_, Outcome::Ended);
  }
  // No standings are stored, so the window has to take a left game's scores from its recorded
  // commands.
  void Leave() { journal_.Finish(id_, Outcome::Left); }

private:
  journal::Journal& journal_;
  game::Game live_;
  qint64 id_ = 0;
};

class VysledkyWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The journal must open as Kept before any game is begun.
    ASSERT_EQ(journal_.Open().availability, journal::Availability::Kept);
    // Oldest first: an ended game, a presenter game, a left game, an ended game.
    {
      // The expected facts follow from these steps: tiles 0 and 1 are uncovered in the first
      // round, and the Undo takes back Uncover(5), so the second right guess counts zero tiles.
      Played trieda(journal_, QStringLiteral("/fotky/Trieda 4.A.pxg"), {"Ľubo", "Mária", "Ján"});
      trieda.Run(Command::Uncover(0));
      trieda.Run(Command::Pass());
      trieda.Run(Command::Uncover(1));
      trieda.GuessRight();
      trieda.Run(Command::GoOn());
      trieda.Run(Command::Uncover(5));
      trieda.Run(Command::Undo());
      trieda.GuessRight();
      trieda.End();
    }
    // The presenter game is ended with no players and must not show up in the list of scoring
    // games.
    Played(journal_, QStringLiteral("/fotky/Kufor.pxg"), {}, journal::Mode::Presenter).End();
    {
      // Tiles 0, 1, 2 and 3 are uncovered in one round with no guess, which gives the facts 4 and
      // 0 pictures.
      Played left(journal_, QStringLiteral("/fotky/Nedohraná.pxg"), {"Ľubo", "Mária"});
      for (int tile : {0, 1, 2}) left.Run(Command::Uncover(tile));
      left.Run(Command::Pass());
      left.Run(Command::Uncover(3));
      left.Leave();
    }
    {
      // A player whose name begins with '=' is exported as "'=Ján".
      Played slavni(journal_, QStringLiteral("/fotky/Slávni.pxg"), {"=Ján", "Ľubo"});
      slavni.GuessRight();
      slavni.End();
    }
    // Waits for the journal writes so the window reads all four games.
    ASSERT_TRUE(journal_.WaitUntilWritten(30000));
  }

  // Reads the model's texts rather than the view's.
  QStringList Column(int column) const {
    QStringList texts;
    for (int row = 0; row < window_.Games->rowCount(); ++row)
      texts << window_.Games->data(window_.Games->index(row, column)).toString();
    return texts;
  }
  QStringList StandingsShown() const {
    QStringList rows;
    for (int i = 0; i < window_.VysledkyPoradie->count(); ++i) rows << window_.VysledkyPoradie->item(i)->text();
    return rows;
  }
  // The facts label has one fact per line; empty lines are skipped.
  QStringList FactsShown() const { return window_.VysledkyFakty->text().split(u'\n', Qt::SkipEmptyParts); }
  // Clicks the centre of the row's first column. Ctrl adds the row to the selection.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTreeView* list = window_.VysledkyZoznam;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(window_.Games->index(row, 0)).center());
  }

  // The declaration order matters: members are built in this order, so the journal's path comes
  // from a folder that already exists, and the window gets a journal that already exists.
  QTemporaryDir folder_;
  journal::Journal journal_{folder_.filePath(QStringLiteral("portrix.sqlite"))};
  TVysledky window_{&journal_};
};

// A left game shows its scores at its last command; the facts count only the moves in effect.
TEST_F(VysledkyWindow, ScoringGamesNewestFirstWithTheSelectedStandingsAndFacts) {
  window_.ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  // Three scoring games, newest first; the presenter game is absent.
  EXPECT_EQ(Column(results::GamesModel::Game), QStringList({"Slávni", "Nedohraná", "Trieda 4.A"}));
  EXPECT_EQ(Column(results::GamesModel::Winner), QStringList({"=Ján", "", "Ján"}));
  EXPECT_EQ(Column(results::GamesModel::Outcome), QStringList({"ukončená", "nedokončená", "ukončená"}));
  EXPECT_EQ(StandingsShown(), QStringList({"1. =Ján – 10 bodov", "2. Ľubo – 0 bodov"}))
      << "the newest game is shown at first";

  // Row 2 is the oldest game, Trieda 4.A.
  ClickRow(2);
  // The noun after the points changes with the number: "bodov" for 10, 9 and 0, "bod" for -1,
  // "body" for -3.
  EXPECT_EQ(StandingsShown(), QStringList({"1. Ján – 10 bodov", "2. Mária – 9 bodov", "3. Ľubo – -1 bod"}));
  EXPECT_EQ(FactsShown(), QStringList({"Obrázkov v hre: 2", "Najrýchlejší odhad: Ján (0 políčok)",
                                       "Najviac odkrytých políčok v jednom kole: 2"}));
  EXPECT_TRUE(window_.VysledkyNadpis->text().startsWith("Trieda 4.A, ")) << window_.VysledkyNadpis->text().toStdString();

  // Up moves from row 2 to row 1, the left game Nedohraná.
  QTest::keyClick(window_.VysledkyZoznam, Qt::Key_Up);
  EXPECT_EQ(StandingsShown(), QStringList({"1. Mária – -1 bod", "2. Ľubo – -3 body"}));
  EXPECT_EQ(FactsShown(), QStringList({"Obrázkov v hre: 0", "Najviac odkrytých políčok v jednom kole: 4"}));
}

// The selected games go out in the list's order whatever the order of the clicks; without a selection
// every game does.
TEST_F(VysledkyWindow, ExportsTheSelectedGamesOrAll) {
  window_.ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  // The driver answers the file dialog with the path, then the export button is clicked. The
  // file's bytes are returned, or empty bytes when nothing was written.
  const auto exported = [&](const QString& name) {
    const QString path = folder_.filePath(name);
    ModalDriver driver;
    driver.Then(ChooseFile(path));
    QTest::mouseClick(window_.VysledkyExport, Qt::LeftButton);
    driver.ExpectAllAnswered(name.toStdString());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // The expected result for a row is built from the same summary and the standings read through
  // ReadKeptGame.
  const auto game = [&](int row) {
    const journal::GameSummary& summary = window_.Games->Summary(row);
    return results::ResultOf(summary, results::ReadKeptGame(journal_, summary.id).standings);
  };

  window_.VysledkyZoznam->clearSelection();
  const QByteArray all = exported(QStringLiteral("vsetky.csv"));
  EXPECT_EQ(all, results::CsvOf({game(0), game(1), game(2)}));
  EXPECT_TRUE(all.contains("Nedohraná;Ľubo;-3;2\r\n")) << "a left game's scores at its last command";

  // The oldest row is clicked first and the newest second, yet the expected order is the list's
  // order.
  ClickRow(2);
  ClickRow(0, Qt::ControlModifier);
  const QByteArray two = exported(QStringLiteral("dve.csv"));
  EXPECT_EQ(two, results::CsvOf({game(0), game(2)}));
  EXPECT_TRUE(two.contains("Trieda 4.A;Ľubo;-1;3\r\n")) << two.toStdString();
  EXPECT_TRUE(two.contains(";'=Ján;10;1\r\n")) << two.toStdString();
}

// "Nie" keeps everything; "Áno" removes exactly the selected games from the journal, the other games
// (the presenter game not listed as well) keep their commands, and the list shows the game that followed.
TEST_F(VysledkyWindow, DeletesTheSelectedGamesAfterTheQuestion) {
  window_.ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  window_.VysledkyZoznam->clearSelection();
  EXPECT_FALSE(window_.VysledkyZmazat->isEnabled()) << "nothing selected";
  ClickRow(2);
  ClickRow(0, Qt::ControlModifier);
  EXPECT_TRUE(window_.VysledkyZmazat->isEnabled());

  // The ids are taken before any removal, since removal shifts the rows.
  const qint64 slavni = window_.Games->Summary(0).id, left = window_.Games->Summary(1).id,
               trieda = window_.Games->Summary(2).id;
  const qsizetype leftCommands = journal_.Commands(left)->size();
  // Answers the confirmation box by clicking the button with the given text, and returns the
  // question that was asked.
  const auto answered = [&](const char* button) {
    QString question;
    ModalDriver driver;
    driver.Then([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      question = box->text();
      ClickButton(QString::fromLatin1(button))(dialog);
    });
    QTest::mouseClick(window_.VysledkyZmazat, Qt::LeftButton);
    driver.ExpectAllAnswered(button);
    return question;
  };

  // The question counts the selected games, here 2.
  EXPECT_EQ(answered("No"), "Zmazať vybrané hry (2) z výsledkov? Nedá sa to vrátiť.");
  EXPECT_EQ(Column(results::GamesModel::Game), QStringList({"Slávni", "Nedohraná", "Trieda 4.A"}));
  // The journal is waited for before checking that "No" removed nothing.
  ASSERT_TRUE(journal_.WaitUntilWritten(30000));
  EXPECT_TRUE(journal_.Game(slavni) && journal_.Game(trieda));

  answered("Yes");
  EXPECT_EQ(Column(results::GamesModel::Game), QStringList({"Nedohraná"}));
  EXPECT_EQ(StandingsShown(), QStringList({"1. Mária – -1 bod", "2. Ľubo – -3 body"}));
  EXPECT_TRUE(window_.VysledkyZmazat->isEnabled()) << "the game shown is the one selected";
  for (qint64 gone : {slavni, trieda}) {
    EXPECT_FALSE(journal_.Game(gone));
    EXPECT_TRUE(journal_.Standings(gone).isEmpty());
    EXPECT_TRUE(journal_.Commands(gone)->isEmpty());
  }
  EXPECT_EQ(journal_.Commands(left)->size(), leftCommands);
  // The left game and the unlisted presenter game remain.
  EXPECT_EQ(journal_.Games(0, 10).size(), 2) << "the presenter game stays";
  EXPECT_TRUE(journal_.Writing());
}

// Deep in a long list, the rows read so far stay read and the view stays where it was, on the game that
// followed the one removed.
TEST_F(VysledkyWindow, DeletingDeepInTheListKeepsItsPlace) {
  // 250 more left games with a single player, making 253 listed games with the three from SetUp.
  for (int g = 0; g < 250; ++g) {
    journal::GameStart start;
    start.photoFolder = QStringLiteral("/fotky");
    start.gameFile = QStringLiteral("/fotky/Hra %1.pxg").arg(g);
    start.entries = kEntries;
    start.fileSha256 = QByteArray(64, 'a');
    start.players = QStringList{QStringLiteral("Eva")};
    journal_.Finish(journal_.BeginGame(start), Outcome::Left);
  }
  window_.ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  // Every row is loaded first, so row 241 exists and the list scrolls.
  window_.Games->FetchAll();
  ASSERT_EQ(window_.Games->rowCount(), 253);
  window_.VysledkyZoznam->setCurrentIndex(window_.Games->index(240, 0));
  window_.VysledkyZoznam->scrollTo(window_.Games->index(240, 0));
  QScrollBar* scroll = window_.VysledkyZoznam->verticalScrollBar();
  const int place = scroll->value();
  // A positive value proves the view scrolled away from the top.
  ASSERT_GT(place, 0);
  const qint64 next = window_.Games->Summary(241).id;

  ModalDriver driver;
  driver.Then(ClickButton(QStringLiteral("Yes")));
  QTest::mouseClick(window_.VysledkyZmazat, Qt::LeftButton);
  driver.ExpectAllAnswered();

  EXPECT_EQ(window_.Games->rowCount(), 252);
  EXPECT_EQ(window_.VysledkyZoznam->currentIndex().row(), 240);
  EXPECT_EQ(window_.Games->Summary(240).id, next);
  // The position stays unless the shorter list lowered the scroll bar's maximum.
  EXPECT_EQ(scroll->value(), std::min(place, scroll->maximum()));
  EXPECT_GT(scroll->value(), 0);
}

}  // namespace
