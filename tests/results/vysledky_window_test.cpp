// The window "Výsledky hier" over a journal of crafted games: scoring games only, newest first, the
// selected game's standings as readable rows, and the CSV export of the selected games or all.
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "journal/journal.h"
#include "results/Vysledky_Form.h"
#include "results/csv_export.h"
#include "results/games_model.h"
#include "tests/support/modal_driver.h"

namespace {

using journal::Outcome;
using journal::Standing;
using testing_support::ChooseFile;
using testing_support::ModalDriver;

journal::GameStart Start(const QString& file, journal::Mode mode = journal::Mode::Scoring) {
  journal::GameStart start;
  start.photoFolder = QStringLiteral("/fotky");
  start.gameFile = file;
  start.entries = QStringList{QStringLiteral("Anna (png)")};
  start.fileSha256 = QByteArray(64, 'a');
  start.mode = mode;
  start.players = QStringList{QStringLiteral("Ľubo"), QStringLiteral("Mária"), QStringLiteral("Ján")};
  return start;
}

class VysledkyWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_EQ(journal_.Open().availability, journal::Availability::Kept);
    // Oldest first: an ended game, a presenter game, a left game, an ended game.
    const qint64 first = journal_.BeginGame(Start(QStringLiteral("/fotky/Trieda 4.A.pxg")));
    journal_.StoreStandings(first, kFirst);
    journal_.Finish(first, Outcome::Ended);
    journal_.Finish(journal_.BeginGame(Start(QStringLiteral("/fotky/Kufor.pxg"), journal::Mode::Presenter)), Outcome::Ended);
    journal_.Finish(journal_.BeginGame(Start(QStringLiteral("/fotky/Nedohraná.pxg"))), Outcome::Left);
    const qint64 last = journal_.BeginGame(Start(QStringLiteral("/fotky/Slávni.pxg")));
    journal_.StoreStandings(last, kLast);
    journal_.Finish(last, Outcome::Ended);
    ASSERT_TRUE(journal_.WaitUntilWritten(30000));
  }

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
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTreeView* list = window_.VysledkyZoznam;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(window_.Games->index(row, 0)).center());
  }

  const QList<Standing> kFirst = {{QStringLiteral("Mária"), 22, 1}, {QStringLiteral("Ľubo"), 22, 1},
                                  {QStringLiteral("Ján"), -3, 3}};
  const QList<Standing> kLast = {{QStringLiteral("=Ján"), 1, 1}, {QStringLiteral("Ľubo"), -1, 2},
                                 {QStringLiteral("Mária"), -7, 3}};
  QTemporaryDir folder_;
  journal::Journal journal_{folder_.filePath(QStringLiteral("portrix.sqlite"))};
  TVysledky window_{&journal_};
};

TEST_F(VysledkyWindow, ScoringGamesNewestFirstWithTheSelectedStandings) {
  window_.ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  EXPECT_EQ(Column(results::GamesModel::Game), QStringList({"Slávni", "Nedohraná", "Trieda 4.A"}));
  EXPECT_EQ(Column(results::GamesModel::Winner), QStringList({"=Ján", "", "Mária, Ľubo"}));
  EXPECT_EQ(Column(results::GamesModel::Outcome), QStringList({"ukončená", "nedokončená", "ukončená"}));
  EXPECT_EQ(StandingsShown(), QStringList({"1. =Ján – 1 bod", "2. Ľubo – -1 bod", "3. Mária – -7 bodov"}))
      << "the newest game is shown at first";

  ClickRow(2);
  EXPECT_EQ(StandingsShown(), QStringList({"1. Mária – 22 bodov", "1. Ľubo – 22 bodov", "3. Ján – -3 body"}));
  EXPECT_TRUE(window_.VysledkyNadpis->text().startsWith("Trieda 4.A, ")) << window_.VysledkyNadpis->text().toStdString();
  QTest::keyClick(window_.VysledkyZoznam, Qt::Key_Up);
  EXPECT_EQ(StandingsShown(), QStringList()) << "a left game has no stored standings";
}

// The selected games go out in the list's order whatever the order of the clicks; without a selection
// every game does.
TEST_F(VysledkyWindow, ExportsTheSelectedGamesOrAll) {
  window_.ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  const auto exported = [&](const QString& name) {
    const QString path = folder_.filePath(name);
    ModalDriver driver;
    driver.Then(ChooseFile(path));
    QTest::mouseClick(window_.VysledkyExport, Qt::LeftButton);
    driver.ExpectAllAnswered(name.toStdString());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const auto game = [&](int row, const QList<Standing>& standings) {
    return results::ResultOf(window_.Games->Summary(row), standings);
  };

  window_.VysledkyZoznam->clearSelection();
  EXPECT_EQ(exported(QStringLiteral("vsetky.csv")), results::CsvOf({game(0, kLast), game(1, {}), game(2, kFirst)}));

  ClickRow(2);
  ClickRow(0, Qt::ControlModifier);
  const QByteArray two = exported(QStringLiteral("dve.csv"));
  EXPECT_EQ(two, results::CsvOf({game(0, kLast), game(2, kFirst)}));
  EXPECT_TRUE(two.contains("Trieda 4.A;Ľubo;22;1\r\n")) << two.toStdString();
  EXPECT_TRUE(two.contains(";'=Ján;1;1\r\n")) << two.toStdString();
}

}  // namespace
