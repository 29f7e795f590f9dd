#include "results/kept_game.h"

#include "game/game.h"
#include "journal/journal.h"
#include "journal/replay.h"

namespace results {

KeptGame ReadKeptGame(journal::Journal& journal, qint64 id) {
  KeptGame kept;
  for (const journal::Standing& stored : journal.Standings(id))
    kept.standings.append({-1, stored.name, stored.score, stored.place});
  const std::optional<QList<journal::CommandRecord>> commands = journal.Commands(id);
  if (!commands) return kept;
  // The replay brings its own draws; a command without one stops it, and what ran until there counts.
  game::Game replayed([](int) { return 0; });
  if (journal::Replay(replayed, *commands).commands == 0) return kept;
  const QList<game::Player>& players = replayed.Now().players;
  if (kept.standings.isEmpty()) kept.standings = game::StandingsOf(players);
  kept.facts = game::FactLines(game::FactsOf(replayed.PlayedRounds()), players);
  return kept;
}

}  // namespace results
