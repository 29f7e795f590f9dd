#pragma once
// What the rounds of a scoring game came to, from the moves that are in effect (taken-back moves are
// not): for the results and the journal.
#include <QList>
#include <QString>

#include "game/state.h"

namespace game {

struct Move {
  enum class Kind { Tile, RightGuess, WrongGuess, Pass };
  Kind kind;
  int player = -1;
  int tile = -1;   // Tile
  QString guess;   // RightGuess, WrongGuess
  friend bool operator==(const Move&, const Move&) = default;
};

struct RoundSummary {
  QString entry;
  bool scoring = false;      // a round of scoring play (presenter rounds have no players)
  int uncovered = 0;         // tiles uncovered in the round, the whole picture at a right guess excluded
  RoundEnd end = RoundEnd::InPlay;
  int guessedBy = -1;        // the player who guessed right
  int tilesBeforeGuess = -1; // tiles uncovered before the right guess
  QList<Move> moves;
  friend bool operator==(const RoundSummary&, const RoundSummary&) = default;
};

}  // namespace game
