#pragma once
// The list of kept scoring games for the results window, newest first: date and time, game, number of
// players, the winner and how the game stands. Read from the journal a page at a time as the view
// scrolls, so that thousands of games open as fast as a few.
#include <QAbstractTableModel>
#include <functional>

#include "journal/records.h"

namespace results {

class GamesModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { Date, Game, Players, Winner, Outcome, ColumnCount };

  // Up to count games with an id below beforeId (all when 0), newest first.
  using PageReader = std::function<QList<journal::GameSummary>(qint64 beforeId, int count)>;

  explicit GamesModel(PageReader reader, int pageSize = 100, QObject* parent = nullptr);

  // Forgets the rows and reads the first page again.
  void Reload();
  const journal::GameSummary& Summary(int row) const { return games_[row]; }
  // Reads every page that is not loaded yet.
  void FetchAll();
  // Reads pages until at least rows rows are loaded or there are no more.
  void FetchUntil(int rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

private:
  PageReader reader_;
  int pageSize_;
  QList<journal::GameSummary> games_;
  bool more_ = true;
};

// The game's name as the user knows it: its file's name without folder and extension.
QString GameName(const QString& gameFile);
// "14. 3. 2026 9:05", local time.
QString PlayedText(qint64 startedMs);
// "ukončená", "nedokončená", "prebieha".
QString OutcomeText(journal::Outcome outcome);

}  // namespace results
