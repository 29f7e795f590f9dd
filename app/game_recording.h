#pragma once
// Keeps the game on the stage in the journal: a scoring game from "Hráme!" on, a presenter game from its
// opening on, every command as it took effect; and ends or leaves a game as the host does.
#include <QObject>
#include <QString>

namespace game {
class Game;
struct Command;
struct State;
}  // namespace game

namespace journal {
class Journal;
struct Offer;
struct Replayed;
}  // namespace journal

namespace app {

class GameRecording : public QObject {
  Q_OBJECT
public:
  // Both must outlive the recording.
  GameRecording(game::Game& game, journal::Journal& journal, const QString& photoFolder, QObject* parent = nullptr);

  // Brings an offered game back on the game: its commands replay on a game apart, so that no sound,
  // banner or phone sees them again, and the game takes over the state and history they led to. Its
  // commands are recorded on after them.
  journal::Replayed Continue(const journal::Offer& offer);

  // A normal close of the program: a presenter game ends there, a scoring game stays to be continued.
  void ProgramClosing();

private:
  void Completed(const game::Command& command);
  // Begins the journal's game of the command that starts it, recorded from a fresh game: the commands
  // that lead there from nothing come first.
  void Begin(const game::Command& command);
  void BeginTogether(const game::Command& command);
  // Records a command; effect, when given, is what it did (the state after it).
  void Record(const game::Command& command, const game::State* effect = nullptr);
  void Finish(bool ended);

  game::Game& game_;
  journal::Journal& journal_;
  QString photoFolder_;
  // The SHA-256 of the game file as it was when the game was opened: by "Hráme!" it may be gone.
  QByteArray openedSha256_;
};

}  // namespace app
