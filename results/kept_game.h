#pragma once
// What the results show of one kept game: its standings and the facts of its rounds.
#include <QList>
#include <QStringList>

#include "game/standings.h"

namespace journal {
class Journal;
}

namespace results {

struct KeptGame {
  QList<game::Standing> standings;
  QStringList facts;  // empty when the game's commands cannot be read or replayed
};

// The standings stored when the game ended; for a game left unfinished, those at its last command. The
// facts come from its commands replayed, the moves taken back not counted.
KeptGame ReadKeptGame(journal::Journal& journal, qint64 id);

}  // namespace results
