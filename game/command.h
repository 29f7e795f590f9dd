#pragma once
// A command to the game as plain data: its kind and its arguments, so that it can be recorded and
// replayed. A round-starting command may carry the entry that was drawn and how its picture loaded;
// the game fills these in when it runs one without them, and the command as it took effect is told
// (Game::Completed), so that a replay never draws and never loads.
#include <QString>
#include <QStringList>
#include <optional>

namespace game {

// How the picture of a round's entry came onto the stage.
struct PictureLoad {
  bool loaded = true;
  QString error;  // the loader's message when it failed
  friend bool operator==(const PictureLoad&, const PictureLoad&) = default;
};

struct Command {
  enum class Kind {
    OpenForScoring,    // file, entries
    OpenForPresenter,  // file, entries; starts the first round
    AddPlayer,         // name
    RemovePlayer,      // index
    TakeSeat,          // seat, name: a phone joins the room
    FreeSeat,          // seat
    StartPlay,         // "Hráme!" with seconds, the clock of each turn (0 for none); starts the first round
    Uncover,           // index: the tile
    UncoverAll,        // "Odkry celý obrázok"
    SelectGuess,       // entry: the guess; index: its row in the guess list, which tells equal entries
                       // apart (a journal written before entries were named holds the row alone);
                       // neither: nothing selected
    Guess,             // "Je to on?" with the selected entry
    Pass,              // "Neviem..."
    GoOn,              // "Poďme ďalej...": the next round of scoring play
    Next,              // the next picture: in presenter order, or drawn in scoring play (the go-on
                       // button stays as it is)
    Previous,          // presenter mode: the entry before
    Undo,
    Redo,
    HostModal,         // on: a modal window on the stage holds or releases the phones' moves
    Buzz,              // seat: a phone's buzzer in presenter mode
    EndGame,           // "Koniec hry": scoring play ends with the standings
    TimeOut,           // index: the turn (State::turns) whose clock ran out; the turn passes
  };

  Kind kind = Kind::Undo;
  QString file;
  QStringList entries;
  QString name;
  // The phone that sends a move (Uncover, SelectGuess, Guess, Pass) or the seat concerned (TakeSeat,
  // FreeSeat, Buzz); empty for the host.
  QString seat;
  int index = -1;
  QString entry;
  bool on = false;
  int seconds = 0;  // StartPlay: the clock of each turn, 0 for none
  // OpenForScoring, OpenForPresenter: the game file could not be read (its message). The mode
  // changes and the players list empties, the guess list stays, and the command stops there.
  QString error;

  // Round-starting commands (OpenForPresenter, StartPlay, GoOn, Next, Previous).
  std::optional<QString> drawn;        // the entry the round shows
  std::optional<QString> ahead;        // scoring play: the entry drawn ahead for the round after
  std::optional<PictureLoad> picture;  // how its picture loaded

  friend bool operator==(const Command&, const Command&) = default;

  static Command OpenForScoring(const QString& file, const QStringList& entries);
  static Command OpenForPresenter(const QString& file, const QStringList& entries);
  static Command AddPlayer(const QString& name);
  static Command RemovePlayer(int index);
  static Command TakeSeat(const QString& token, const QString& name);
  static Command FreeSeat(const QString& token);
  static Command StartPlay(int seconds = 0);
  static Command Uncover(int tile, const QString& seat = {});
  static Command UncoverAll();
  // The host's list box and the phones name the entry; the row alone is the form of old journals.
  static Command SelectGuess(int index, const QString& entry = {}, const QString& seat = {});
  static Command Guess(const QString& seat = {});
  static Command Pass(const QString& seat = {});
  static Command GoOn();
  static Command Next();
  static Command Previous();
  static Command Undo();
  static Command Redo();
  static Command HostModal(bool on);
  static Command Buzz(const QString& token);
  static Command EndGame();
  static Command TimeOut(int turn);
};

// What became of a command: refused with a reason (nothing changed), or done. A done command may have
// stopped short of its end with the system's message in failure (an entry's picture that could not be
// shown, an empty guess list): what it did up to there stays done, and the stage shows the message.
struct Result {
  bool ok = false;
  QString reason;   // why it was refused
  QString failure;  // why it stopped short
  explicit operator bool() const { return ok; }
};

}  // namespace game
