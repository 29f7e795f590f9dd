#pragma once
// A game on its own for the rule tables: draws come from a script, pictures load unless their entry
// is listed as broken, and everything the game tells is recorded.
#include <gtest/gtest.h>

#include <QSet>
#include <deque>
#include <ostream>
#include <vector>

#include "game/game.h"

// Texts in failure messages and traces, readable.
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }

namespace game_testing {

using game::Command;
using game::Event;
using game::Game;
using game::Mode;
using game::State;

class GameTest : public ::testing::Test {
protected:
  GameTest();

  // Runs a command that must be done (without failure) and returns the state after it.
  const State& Do(const Command& command);
  // Runs a command that must be refused, checking that nothing changed and nothing was told.
  void Refuse(const Command& command);

  // A game of these entries opened for scoring, these players entered and play started with this clock.
  void Scoring(const QStringList& players, const QStringList& entries = {"Adam (jpg)", "Beáta (jpg)", "Cyril (jpg)"},
               int seconds = 0);
  // Uncovers every tile but these, as the host's clicks (the costs are then put back to zero).
  void LeaveCovered(std::initializer_list<int> tiles);
  // The index of an entry in the guess list.
  int GuessIndex(const QString& entry) const;
  // A guess of this entry: selected and guessed.
  void GuessEntry(const QString& entry);
  QString WrongEntry() const;
  std::vector<qint64> Scores() const;
  std::vector<Event::Kind> Told();  // the events since the last call

  Game game_;
  std::deque<int> draws_;  // the next draws; empty draws 0
  int drawsAsked_ = 0;
  QSet<QString> broken_;   // entries whose picture fails to load
  int loads_ = 0;
  std::vector<Event> events_;
  int changed_ = 0;
};

}  // namespace game_testing
