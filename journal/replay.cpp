#include "journal/replay.h"

#include "game/game.h"
#include "journal/command_codec.h"

namespace journal {

Replayed Replay(game::Game& game, const QList<CommandRecord>& records) {
  Replayed replayed;
  std::optional<game::Command> tookEffect;
  const QMetaObject::Connection told =
      QObject::connect(&game, &game::Game::Completed, [&tookEffect](const game::Command& command) { tookEffect = command; });
  for (const CommandRecord& record : records) {
    const std::optional<game::Command> command = Decode(record);
    if (!command) {
      replayed.refusal = QStringLiteral("command %1: unknown kind \"%2\"").arg(record.seq).arg(record.kind);
      break;
    }
    tookEffect.reset();
    const game::Result result = game.Run(*command);
    if (!result) {
      replayed.refusal = QStringLiteral("command %1 (%2) refused: %3").arg(record.seq).arg(record.kind, result.reason);
      break;
    }
    if (tookEffect != command) {
      replayed.refusal = QStringLiteral("command %1 (%2) took effect otherwise than recorded").arg(record.seq).arg(record.kind);
      break;
    }
    // The game takes a recorded draw as it stands; one it does not hold is no game that was played.
    const QStringList& entries = game.Now().entries;
    if ((command->drawn && !entries.contains(*command->drawn)) || (command->ahead && !entries.contains(*command->ahead))) {
      replayed.refusal = QStringLiteral("command %1 (%2) draws an entry the game does not hold").arg(record.seq).arg(record.kind);
      break;
    }
    // Another machine's collation or a changed rule must not bring back another game than was played.
    if (!record.effect.isEmpty() && EffectOf(game.Now()) != record.effect) {
      replayed.refusal = QStringLiteral("command %1 (%2) left other scores or another turn than recorded").arg(record.seq).arg(record.kind);
      break;
    }
    ++replayed.commands;
  }
  QObject::disconnect(told);
  replayed.ok = replayed.refusal.isEmpty();
  return replayed;
}

std::optional<game::State> ReplayedState(const QList<CommandRecord>& commands, QString* refusal) {
  // A draw the record lacks shows as a command that took effect otherwise than recorded.
  game::Game game([](int) { return 0; });
  const Replayed replayed = Replay(game, commands);
  if (refusal) *refusal = replayed.refusal;
  if (!replayed.ok) return std::nullopt;
  return game.Now();
}

}  // namespace journal
