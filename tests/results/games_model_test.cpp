// The list of kept games: read a page at a time as the view asks, newest first, every row's texts.
#include <QDateTime>
#include <gtest/gtest.h>

#include <ostream>

#include "results/games_model.h"

// gtest prints texts as they read.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using journal::GameSummary;
using journal::Outcome;
using results::GamesModel;

// A journal of count games with ids 1 to count, that notes every page it is asked for.
struct FakeJournal {
  explicit FakeJournal(int count) {
    for (int id = 1; id <= count; ++id) {
      GameSummary game;
      game.id = id;
      game.startedMs = QDateTime(QDate(2026, 3, 14), QTime(9, 5)).toMSecsSinceEpoch() + id * 60'000;
      game.gameFile = QStringLiteral("/fotky/Trieda 4.A.pxg");
      game.players = 3;
      game.outcome = id % 2 ? Outcome::Ended : Outcome::Left;
      if (game.outcome == Outcome::Ended) game.winners = QStringList{QStringLiteral("Ľubo")};
      games.prepend(game);
    }
  }
  GamesModel::PageReader Reader() {
    return [this](qint64 beforeId, int count) {
      asked.append({beforeId, count});
      QList<GameSummary> page;
      for (const GameSummary& game : games)
        if ((beforeId == 0 || game.id < beforeId) && page.size() < count) page.append(game);
      return page;
    };
  }
  QList<GameSummary> games;  // newest first
  QList<std::pair<qint64, int>> asked;
};

// Thousands of games cost one page at first; each further page continues below the last row, and the
// end is known from a short page without asking again.
TEST(GamesModel, ReadsPagesAsTheViewAsks) {
  FakeJournal journal(5000);
  GamesModel model(journal.Reader(), 100);
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_EQ(journal.asked, (QList<std::pair<qint64, int>>{{0, 100}}));
  ASSERT_TRUE(model.canFetchMore({}));
  model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 200);
  EXPECT_EQ(journal.asked.last(), (std::pair<qint64, int>{4901, 100}));
  model.FetchAll();
  EXPECT_EQ(model.rowCount(), 5000);
  EXPECT_EQ(model.Summary(4999).id, 1);
  EXPECT_FALSE(model.canFetchMore({}));

  FakeJournal few(150);
  GamesModel short_(few.Reader(), 100);
  short_.FetchAll();
  EXPECT_EQ(short_.rowCount(), 150);
  EXPECT_EQ(few.asked.size(), 2) << "a short page is the last";
  model.Reload();
  EXPECT_EQ(model.rowCount(), 100);
}

TEST(GamesModel, RowTexts) {
  FakeJournal journal(3);
  journal.games[0].outcome = Outcome::Open;
  journal.games[0].winners.clear();
  journal.games[1].winners = QStringList{QStringLiteral("Ľubo"), QStringLiteral("Mária")};
  GamesModel model(journal.Reader());
  const auto row = [&](int r) {
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c) texts << model.data(model.index(r, c)).toString();
    return texts;
  };
  EXPECT_EQ(row(0), QStringList({"14. 3. 2026 9:08", "Trieda 4.A", "3", "", "prebieha"}));
  EXPECT_EQ(row(1), QStringList({"14. 3. 2026 9:07", "Trieda 4.A", "3", "Ľubo, Mária", "nedokončená"}));
  EXPECT_EQ(row(2), QStringList({"14. 3. 2026 9:06", "Trieda 4.A", "3", "Ľubo", "ukončená"}));
  QStringList header;
  for (int c = 0; c < model.columnCount(); ++c) header << model.headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(header, QStringList({"Dátum", "Hra", "Hráčov", "Víťaz", "Stav"}));
}

}  // namespace
