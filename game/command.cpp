/*
 * Builds the Command values the game runs, one static factory per kind. Each starts from Of and
 * fills only the arguments its kind reads, so every other field keeps its default: index -1, empty
 * strings, on false, seconds 0, and drawn, ahead and picture unset.
 */
#include "game/command.h"

namespace game {
namespace {

// Only the kind is set here, so the factories differ solely in the fields they assign after this
// call.
Command Of(Command::Kind kind) {
  Command command;
  command.kind = kind;
  return command;
}

}  // namespace

Command Command::OpenForScoring(const QString& file, const QStringList& entries) {
  Command command = Of(Kind::OpenForScoring);
  command.file = file;
  command.entries = entries;
  return command;
}

Command Command::OpenForPresenter(const QString& file, const QStringList& entries) {
  Command command = Of(Kind::OpenForPresenter);
  command.file = file;
  command.entries = entries;
  return command;
}

Command Command::AddPlayer(const QString& name) {
  Command command = Of(Kind::AddPlayer);
  command.name = name;
  return command;
}

Command Command::RemovePlayer(int index) {
  Command command = Of(Kind::RemovePlayer);
  command.index = index;
  return command;
}

// The phone's token goes into seat, the field the rules look seats up by.
Command Command::TakeSeat(const QString& token, const QString& name) {
  Command command = Of(Kind::TakeSeat);
  command.seat = token;
  command.name = name;
  return command;
}

Command Command::FreeSeat(const QString& token) {
  Command command = Of(Kind::FreeSeat);
  command.seat = token;
  return command;
}

// Negative seconds are not checked here; the rules refuse them when the command runs.
Command Command::StartPlay(int seconds) {
  Command command = Of(Kind::StartPlay);
  command.seconds = seconds;
  return command;
}

// The tile reuses index; an empty seat means the host moves.
Command Command::Uncover(int tile, const QString& seat) {
  Command command = Of(Kind::Uncover);
  command.index = tile;
  command.seat = seat;
  return command;
}

Command Command::UncoverAll() { return Of(Kind::UncoverAll); }

// Index -1 with no entry means nothing is selected.
Command Command::SelectGuess(int index, const QString& entry, const QString& seat) {
  Command command = Of(Kind::SelectGuess);
  command.index = index;
  command.entry = entry;
  command.seat = seat;
  return command;
}

Command Command::Guess(const QString& seat) {
  Command command = Of(Kind::Guess);
  command.seat = seat;
  return command;
}

Command Command::Pass(const QString& seat) {
  Command command = Of(Kind::Pass);
  command.seat = seat;
  return command;
}

Command Command::GoOn() { return Of(Kind::GoOn); }
Command Command::Next() { return Of(Kind::Next); }
Command Command::Previous() { return Of(Kind::Previous); }
Command Command::Undo() { return Of(Kind::Undo); }
Command Command::Redo() { return Of(Kind::Redo); }

Command Command::HostModal(bool on) {
  Command command = Of(Kind::HostModal);
  command.on = on;
  return command;
}

Command Command::Buzz(const QString& token) {
  Command command = Of(Kind::Buzz);
  command.seat = token;
  return command;
}

Command Command::EndGame() { return Of(Kind::EndGame); }

// The turn goes into index and must equal State::turns when run, so a clock from an earlier turn
// is refused.
Command Command::TimeOut(int turn) {
  Command command = Of(Kind::TimeOut);
  command.index = turn;
  return command;
}

}  // namespace game
