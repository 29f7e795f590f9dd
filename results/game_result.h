#pragma once
// A finished or left scoring game as it is listed and exported: when, which game, and its standings.
#include <QDateTime>
#include <QList>
#include <QString>

namespace results {

struct PlayerResult {
  QString name;
  qint64 score = 0;
  // 1 for the winner; players with equal scores share a place (1, 1, 3).
  int place = 0;
};

struct GameResult {
  QDateTime played;
  QString game;
  // In the order of the standings.
  QList<PlayerResult> players;
};

}  // namespace results
