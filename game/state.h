#pragma once
// The whole state of play as plain values: what the stage, the console and the phones draw, and what
// tests compare with ==. Copying a State is cheap (Qt's lists share their data until written).
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace game {

enum class Mode {
  Idle,          // before the first game is opened
  ScoringSetup,  // the players are being entered
  ScoringPlay,   // players take turns
  Presenter,     // the pictures follow one another for a host
};

// How the round on screen stands.
enum class RoundEnd {
  InPlay,
  RightGuess,  // answered by a right guess
  LastTile,    // answered by uncovering the last tile
};

// How the entry on screen was chosen.
enum class Drawn {
  None,       // no entry yet
  AtRandom,   // scoring play
  InOrder,    // presenter mode, forwards or back
};

struct Player {
  QString name;      // exactly as typed, blanks included
  qint64 score = 0;  // may go below zero
  QString seat;      // the seat token of the player's phone; empty for a player without one
  friend bool operator==(const Player&, const Player&) = default;
};

// A phone's seat in the room: it keeps its token across reloads and joins every game opened.
struct Seat {
  QString token;
  QString name;
  friend bool operator==(const Seat&, const Seat&) = default;
};

// The SHA-256 of a seat's token, lower-case hex: how the journal knows a seat, and so how a game brought
// back from it knows its seats until their phones show their tokens again.
QString SeatHash(const QString& token);
// Whether a seat is known by such a hash (a seat brought back) rather than by its phone's token.
bool IsSeatHash(const QString& seat);

// A player's place when a scoring game ends.
struct Standing {
  int player = -1;  // index into the players given
  QString name;
  qint64 score = 0;
  // 1 for the best score; equal scores share a place and the next place skips them (1, 1, 3).
  int place = 0;
  QString seat = {};  // the player's phone, empty for none
  friend bool operator==(const Standing&, const Standing&) = default;
};

inline constexpr int kTiles = 100;  // 10 x 10, row by row: tile 0 is A 1, tile 99 is J 10

struct State {
  Mode mode = Mode::Idle;

  // The open game.
  QString file;
  QStringList entries;  // in file order
  // The guess list: the entries sorted case-insensitively by the user's locale, once, when the game
  // opens; the views show it in this order.
  QStringList guesses;

  // The round on screen.
  QString entry;            // the entry whose picture is on screen; empty before the first round
  Drawn drawn = Drawn::None;
  QString pictureError;     // why the entry's picture could not be shown; empty when it was
  std::array<bool, kTiles> covered{};
  RoundEnd round = RoundEnd::InPlay;
  int rounds = 0;           // pictures covered so far: each new picture is a new round

  // The scoring game.
  QList<Player> players;
  int turn = -1;            // the player on turn (index into players); -1 for none
  bool turnGiven = false;   // the turn has been given out in this game (the name label shows it)
  int guess = -1;           // the selected entry's row in guesses; lasts across turns and rounds
  bool canPass = false;     // a tile was uncovered since the turn last changed
  bool goOn = false;        // "Poďme ďalej..." is offered; only going on takes it away
  // The turns started in this game, so that a time-out names the one turn it ends.
  int turns = 0;
  int turnSeconds = 0;      // the clock of each turn, chosen at "Hráme!"; 0 for none
  QString upcoming;         // scoring play: the entry drawn ahead for the next round; empty for none

  // Presenter mode: the entry of the guess list on screen; -1 before the first.
  int position = -1;

  bool canUndo = false;
  bool canRedo = false;

  // A modal window on the stage: the host must answer it first, and the phones' moves wait.
  bool hostModal = false;

  // The phones' seats, in the order they were taken, and on this picture the seats whose buzzer was
  // pressed, first first.
  QList<Seat> seats;
  QStringList buzzers;

  // The scoring game that ended last ("Koniec hry"): its standings, best first, and the facts of its
  // rounds as the lines under them. Shown until a game is played or opened again.
  QList<Standing> standings;
  QStringList facts;

  friend bool operator==(const State&, const State&) = default;

  // Queries the views share.
  bool AllUncovered() const;
  int CoveredCount() const;
  // The player on turn's index when scoring play has one, else -1.
  int OnTurn() const { return mode == Mode::ScoringPlay ? turn : -1; }
  // The players' index of this seat, -1 when no player has it.
  int PlayerOfSeat(const QString& token) const;
  const Seat* FindSeat(const QString& token) const;
  // The entry that presenter order shows next; empty for an empty guess list.
  QString FollowingEntry() const;
  // The answer may be told: the round was answered.
  bool Answered() const { return round != RoundEnd::InPlay; }
  // The standings of an ended game are on show.
  bool Ended() const { return !standings.isEmpty(); }
  // The standing of a phone's player in them; nullptr when it has none.
  const Standing* StandingOfSeat(const QString& token) const;
};

// Tile numbers and the names the tiles carry ("C 7" is row 3, column 7).
inline int TileOf(int row, int column) { return (row - 1) * 10 + (column - 1); }
inline int RowOf(int tile) { return tile / 10 + 1; }
inline int ColumnOf(int tile) { return tile % 10 + 1; }

}  // namespace game
