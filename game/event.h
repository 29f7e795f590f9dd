#pragma once
// What happens in play, one event per move, for sounds, banners and the buzzer. Told after the command
// has completed, each before the command's Changed.
#include <QString>

namespace game {

struct Event {
  enum class Kind {
    GameStarted,       // "Hráme!", or a game opened for presenter mode; its first round follows
    FromTheStart,      // presenter order begins again at the first entry
    RoundStarted,      // a new picture lies covered
    TileUncovered,     // one tile, the picture still partly covered
    PictureUncovered,  // the last tile, or the whole picture at once over a covered tile
    RoundOver,         // scoring play: the last tile answered the round (text: the entry)
    RightGuess,
    WrongGuess,
    Pass,
    TimeOut,           // the clock of the player's turn ran out: the turn passed
    Buzzed,            // the first buzzer on this picture (text: the seat's name)
    SeatFreed,         // seat: its phone goes back to joining
    GameEnded,         // "Koniec hry": the standings are shown
  };
  Kind kind;
  int player = -1;  // the player who moved
  int tile = -1;
  QString text;
  QString seat;     // the phone that moved, or the seat concerned
  bool scored = false;  // the move was charged or rewarded (scoring play)
  friend bool operator==(const Event&, const Event&) = default;
};

}  // namespace game
