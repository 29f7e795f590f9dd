#pragma once
// Every game as it is played, kept in an SQLite database by a writer thread of its own. The thread that
// owns the Journal (the stage's) only queues its writes; reads run on the writer after them.
//
// When the journal cannot be kept (another instance writes, a newer program's database, a folder that
// cannot be written), play goes on without it: Warning is emitted once, at the first game that is not
// kept, and a journal not kept from the start offers nothing to continue. Writes that fail on the way (a
// full disk) wait in memory and are written once they can be: Warning comes when they start to wait,
// and again only after they were all written and writes fail anew.
#include <QLockFile>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "journal/location.h"
#include "journal/opening.h"
#include "journal/records.h"

namespace journal {

class Store;
class Writer;

class Journal : public QObject {
  Q_OBJECT
public:
  explicit Journal(const QString& databasePath = DatabasePath(), QObject* parent = nullptr);
  // Writes everything queued before it goes (a clean exit loses nothing).
  ~Journal() override;

  // Takes the lock beside the database and opens it; blocks until it is open. Once, at start. A lock
  // held by a program that is still closing is waited for, a few seconds at most. The result's notice,
  // when not empty, is a text to show at once.
  Opening Open();
  // Whether games are being written now.
  bool Writing() const;

  // Begins a game and makes it the current one; its id, 0 when it is not kept. Its commands are to be
  // recorded from the one that opened the game on (seats taken before it as well), so that they replay
  // on a fresh game.
  qint64 BeginGame(const GameStart& start);
  // Makes a game read from the journal the current one again: its commands go on after lastSeq.
  void ContinueGame(qint64 game, qint64 lastSeq);
  // Appends a command to the current game (its seq and time are set here); the seq, 0 when not kept.
  // When too many writes wait for a disk that refuses them, the current game stops being recorded.
  qint64 Record(CommandRecord command);
  // A phone's seat in the current game; only the token's SHA-256 is written.
  void PutSeat(const QString& name, const QString& token);
  void RemoveSeat(const QString& token);
  // Ends or leaves a game; the current one stops being current.
  void Finish(qint64 game, Outcome outcome);
  // The standings of an ended game, derived from its commands.
  void StoreStandings(qint64 game, const QList<Standing>& standings);
  // Removes kept games with their commands, seats and standings, all in one transaction; the only way
  // results are ever deleted. The current game is never removed: it goes on being written. The number
  // of games queued for removal.
  int DeleteGames(const QList<qint64>& games);

  // The writes that `writes` queues (a game's start with the commands that lead to it, a game's end with
  // its standings) are written in one transaction: a crash keeps all of them or none.
  void Together(const std::function<void()>& writes);

  // Waits until everything queued so far is written; false at the timeout.
  bool WaitUntilWritten(int timeoutMs);
  // The last command confirmed as written.
  Mark LastWritten() const;
  // The seq of the last command queued in the current game.
  qint64 LastRecorded() const { return lastSeq_; }
  qint64 CurrentGame() const { return current_; }

  // The newest game of the photo folder that neither ended nor was left; nothing when the journal is
  // not kept or cannot be read.
  std::optional<GameRecord> UnfinishedGame(const QString& photoFolder);
  std::optional<GameRecord> Game(qint64 id);
  // A game's commands in order; nothing when they cannot be read.
  std::optional<QList<CommandRecord>> Commands(qint64 game);
  QList<Standing> Standings(qint64 game);
  // A page of the list of games, newest first: those with an id below beforeId (0: from the newest).
  QList<GameSummary> Games(qint64 beforeId, int count, std::optional<Mode> mode = std::nullopt);
  // A pragma read on the writer's own connection ("journal_mode", "synchronous").
  QString WriterPragma(const QString& name);

signals:
  // "Priebeh hry sa nedá ukladať: <cause>.": once per run for a journal not kept, once each time writes
  // start to wait for the disk, and for a write dropped for its own data.
  void Warning(const QString& text);

private:
  // The warning for a journal not kept: once per run.
  void Warn(const QString& cause);
  // Queues a write, or keeps it for the transaction that Together is gathering.
  bool Queue(std::function<void(Store&)> write, Mark mark = {});

  QString path_;
  QLockFile lock_;
  std::unique_ptr<Writer> writer_;
  Availability availability_ = Availability::Unavailable;
  QString cause_;
  bool warned_ = false;
  qint64 nextGame_ = 1;
  qint64 current_ = 0;
  qint64 lastSeq_ = 0;
  int together_ = 0;
  std::vector<std::function<void(Store&)>> gathered_;
  Mark gatheredMark_;
};

// "Priebeh hry sa nedá ukladať: <cause>."
QString NotSavedWarning(const QString& cause);

}  // namespace journal
