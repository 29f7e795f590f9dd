#pragma once
// The game itself: the state of play and its rules, as commands that check their own preconditions.
// The mouse, the host's keys, the console and the phones call it; the stage, the console and the
// phones draw its state. Qt Core only. Everything runs on one thread.
//
// Observers see whole states only: a command first completes, then it is told as it took effect
// (Completed), then its events (Played), then Changed, once each. A slot may run further commands; each
// is complete before its own signals.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "game/command.h"
#include "game/event.h"
#include "game/results.h"
#include "game/state.h"

namespace game {

class Game : public QObject {
  Q_OBJECT
public:
  // Draws an index from 0 to count - 1 for a round of scoring play.
  using Draw = std::function<int(int count)>;
  // Puts the picture of a round's entry on the stage, the mode as the round will show it; tells how it
  // went. Called in the middle of a round-starting command that carries no outcome of its own; it must
  // not run commands.
  using Loader = std::function<PictureLoad(const QString& entry, Mode mode)>;

  explicit Game(Draw draw, QObject* parent = nullptr);
  ~Game() override;

  // Without a loader every picture counts as shown.
  void SetLoader(Loader loader);

  const State& Now() const { return state_; }

  // Runs a command: refused with a reason, or done and told.
  Result Run(Command command);

  // The rounds of this game so far, the one on screen last, from the moves in effect after undo.
  std::vector<RoundSummary> PlayedRounds() const;

  // Puts a whole state in place (a game resumed, a test's starting position): the history of the
  // round starts afresh. Tells Changed.
  void Restore(const State& state);

  // Takes over the whole game of another, its state and its history, keeping its own draw and loader:
  // a game replayed apart, so that no sound or banner of its moves comes again. Tells Changed.
  void TakeOver(const Game& other);

  // The collation of the guess list: case-insensitive in the user's language, Slovak without one.
  static QStringList Sorted(const QStringList& entries);

signals:
  void Played(const game::Event& event);
  // The command as it took effect, with its draws and its picture's outcome.
  void Completed(const game::Command& command);
  void Changed();

public:
  // The history, the rounds so far, the draw and the loader; known only to the rules.
  struct Private;

private:
  std::unique_ptr<Private> d_;
  State state_;
};

}  // namespace game
