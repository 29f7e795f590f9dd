/*
 * Turns a journal summary and its standings into a GameResult for export, keeping each player's
 * name, score and place in the given order.
 */
#include "results/game_result.h"

#include "results/games_model.h"

namespace results {

GameResult ResultOf(const journal::GameSummary& game, const QList<game::Standing>& standings) {
  GameResult result{QDateTime::fromMSecsSinceEpoch(game.startedMs), GameName(game.gameFile), {}};
  for (const game::Standing& standing : standings) result.players.append({standing.name, standing.score, standing.place});
  return result;
}

}  // namespace results
