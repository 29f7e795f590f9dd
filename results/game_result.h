#pragma once
// A finished or left scoring game as it is listed and exported: when, which game, and its standings.
#include <QDateTime>
#include <QList>
#include <QString>

#include "game/standings.h"
#include "journal/records.h"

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

// A kept game of the list with its standings.
GameResult ResultOf(const journal::GameSummary& game, const QList<game::Standing>& standings);

}  // namespace results
