#pragma once
// The stored form of the game's commands: a kind by a name that never follows the code's enum, the
// arguments as JSON, the entry drawn for a new round in a column of its own. A phone's seat token is
// stored only as its SHA-256, so a replayed game knows its seats by those hashes.
#include <QJsonObject>

#include <optional>

#include "game/command.h"
#include "game/state.h"
#include "journal/records.h"

namespace journal {

// Whether a command belongs in the journal: a modal window on the stage is no move of the game.
bool Journaled(const game::Command& command);

// The record of a command as it took effect (seq and time are set by the journal).
CommandRecord Encode(const game::Command& command);

// The command of a record; nothing for a kind this program does not know.
std::optional<game::Command> Decode(const CommandRecord& record);

// What a command did to the game, told by the state after it: the players' scores and the turn. Never the
// rows of the guess list, the presenter's place or the seats, which may differ after a restart.
QJsonObject EffectOf(const game::State& state);

// The SHA-256 of a seat token, lower-case hex: what the journal keeps instead of the token. A seat of a
// game brought back is known by that hash already, and keeps it.
QString SeatHash(const QString& token);

}  // namespace journal
