#pragma once
// What a scoring round can take back: the state of the round before and after each tile click, guess
// and pass, from the moment its picture was covered.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// Everything of the round that a tile click, a guess or a pass changes; the picture is not part of it.
struct RoundState {
  std::array<bool, 100> covered{};  // row by row, A 1 first
  QStringList scores;               // the score table's second column, one text per player
  int onTurn = -1;                  // the players list's selection
  QString onTurnCaption;            // Label2
  bool guessEnabled = false;        // "Je to on?"
  bool passEnabled = false;         // "Neviem..."
  bool goOnShown = false;           // "Poďme ďalej..."
  int guess = -1;                   // the guess list's selection
};

class RoundHistory {
public:
  void Clear();
  // A new step forgets every step that was taken back and could be done again.
  void Record(RoundState before, RoundState after);
  // The state to go back to, or nullptr at the start of the round.
  const RoundState* Undo();
  // The state after the step taken back last, or nullptr when nothing was taken back.
  const RoundState* Redo();
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }

private:
  struct Step {
    RoundState before;
    RoundState after;
  };
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are in effect
};
