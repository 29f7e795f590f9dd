#pragma once
// A game brought back from its journal: a game fed its recorded commands, with their recorded draws and
// picture outcomes, so that neither the random generator nor the pictures on disk can change it.
#include <QList>
#include <QString>

#include <optional>

#include "game/state.h"
#include "journal/records.h"

namespace game {
class Game;
}

namespace journal {

struct Replayed {
  bool ok = false;
  QString refusal;  // why the journal does not replay: the game is not offered
  int commands = 0; // commands run
};

// Runs the commands on game, which should be fresh. Connect the stage's sounds, banners and the journal's
// recording only after it: the game tells every replayed command as it runs. Stops at the first command
// that cannot be read, that the game refuses, or that took effect otherwise than recorded (a draw or a
// picture the record lacks, scores or a turn other than those the record keeps).
Replayed Replay(game::Game& game, const QList<CommandRecord>& commands);

// The state at the end of the commands on a fresh game of its own; nothing when they do not replay.
std::optional<game::State> ReplayedState(const QList<CommandRecord>& commands, QString* refusal = nullptr);

}  // namespace journal
