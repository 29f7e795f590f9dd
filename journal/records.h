#pragma once
// The journal's rows as plain values: what the program hands to it and what it reads back.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace journal {

enum class Mode { Scoring, Presenter };

// How a game stands: still open, ended by the host ("Koniec hry", or a presenter game at a normal
// close), or left (declined at start, or another game opened over it).
enum class Outcome { Open, Ended, Left };

// What is known of a game when it begins.
struct GameStart {
  QString photoFolder;
  QString gameFile;
  QStringList entries;   // as read from the file, in file order
  QByteArray fileSha256; // of the file's bytes, lower-case hex
  Mode mode = Mode::Scoring;
  QStringList players;
  int turnSeconds = 0;   // the clock of each turn chosen at "Hráme!"; 0 for none
};

// One command of the game as data: its kind and arguments, and for a new round the entry drawn.
struct CommandRecord {
  qint64 seq = 0;         // 1, 2, ... within its game
  qint64 timeMs = 0;      // milliseconds since the epoch, UTC
  QString kind;
  QJsonObject arguments;
  std::optional<QString> drawn;
  // What the command did to the game (the scores and the turn after it), checked when it replays; empty
  // in records written before it was kept, and for the commands that lead to a game's first move.
  QJsonObject effect;
  bool operator==(const CommandRecord&) const = default;
};

// A phone's seat: the name and the SHA-256 of its token (the token itself is never kept).
struct Seat {
  QString name;
  QString tokenSha256;
  bool operator==(const Seat&) const = default;
};

// One player's line of an ended game's standings, derived from its commands when it ends.
struct Standing {
  QString name;
  qint64 score = 0;
  int place = 0;
  bool operator==(const Standing&) const = default;
};

// A game as the journal holds it.
struct GameRecord {
  qint64 id = 0;
  qint64 startedMs = 0;
  qint64 lastMoveMs = 0;
  GameStart start;
  Outcome outcome = Outcome::Open;
  QList<Seat> seats;
};

// A line of the list of games, newest first.
struct GameSummary {
  qint64 id = 0;
  qint64 startedMs = 0;
  qint64 lastMoveMs = 0;
  QString gameFile;
  Mode mode = Mode::Scoring;
  int players = 0;
  Outcome outcome = Outcome::Open;
  QStringList winners; // the first place of the stored standings; empty until the game ended
};

// The last command that the journal has confirmed as written.
struct Mark {
  qint64 game = 0;
  qint64 seq = 0;
  bool operator==(const Mark&) const = default;
};

}  // namespace journal
