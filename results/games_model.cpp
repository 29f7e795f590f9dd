/*
 * Serves journal game summaries to a table view one page at a time. The constructor and Reload
 * load the first page, the view calls canFetchMore and fetchMore as it scrolls, and FetchAll or
 * FetchUntil pull further pages on demand. Each page is read below the id of the last loaded row,
 * so rows stay newest first and none repeat. The free functions turn a summary's fields into the
 * texts shown.
 */
#include "results/games_model.h"

#include <QDateTime>
#include <QFileInfo>

namespace results {

GamesModel::GamesModel(PageReader reader, int pageSize, QObject* parent)
    : QAbstractTableModel(parent), reader_(std::move(reader)), pageSize_(pageSize) {
  // Without this first page the view would open empty until it asked for more.
  Reload();
}

void GamesModel::Reload() {
  beginResetModel();
  games_.clear();
  // Resetting more_ lets the fetchMore below, and the view's later calls, read again from the
  // newest game.
  more_ = true;
  endResetModel();
  fetchMore({});
}

void GamesModel::FetchAll() {
  while (more_) fetchMore({});
}

void GamesModel::FetchUntil(int rows) {
  while (more_ && games_.size() < rows) fetchMore({});
}

int GamesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(games_.size()); }

int GamesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant GamesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= games_.size()) return {};
  // Only the player count is right-aligned, and only the display role yields text.
  if (role == Qt::TextAlignmentRole && index.column() == Players) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const journal::GameSummary& game = games_[index.row()];
  switch (index.column()) {
    case Date: return PlayedText(game.startedMs);
    case Game: return GameName(game.gameFile);
    case Players: return game.players;
    case Winner: return game.winners.join(QStringLiteral(", "));
    case Outcome: return OutcomeText(game.outcome);
  }
  return {};
}

QVariant GamesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Date: return QStringLiteral("Dátum");
    case Game: return QStringLiteral("Hra");
    case Players: return QStringLiteral("Hráčov");
    case Winner: return QStringLiteral("Víťaz");
    case Outcome: return QStringLiteral("Stav");
  }
  return {};
}

bool GamesModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && more_; }

void GamesModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !more_) return;
  // With no rows yet, beforeId 0 asks for the newest games; otherwise it is the id of the last
  // loaded row, the oldest so far.
  const QList<journal::GameSummary> page = reader_(games_.isEmpty() ? 0 : games_.last().id, pageSize_);
  // A short page is the last one.
  more_ = page.size() == pageSize_;
  if (page.isEmpty()) return;
  beginInsertRows({}, int(games_.size()), int(games_.size() + page.size()) - 1);
  games_ += page;
  endInsertRows();
}

QString GameName(const QString& gameFile) { return QFileInfo(gameFile).completeBaseName(); }

QString PlayedText(qint64 startedMs) {
  return QDateTime::fromMSecsSinceEpoch(startedMs).toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm"));
}

QString OutcomeText(journal::Outcome outcome) {
  switch (outcome) {
    case journal::Outcome::Ended: return QStringLiteral("ukončená");
    case journal::Outcome::Left: return QStringLiteral("nedokončená");
    // Open falls through to the "prebieha" return, as does any value outside the three.
    case journal::Outcome::Open: break;
  }
  return QStringLiteral("prebieha");
}

}  // namespace results
