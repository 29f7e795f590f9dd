#pragma once
// The journal's statements over one connection, used only on the thread that opened it. Every method
// throws StoreError on failure; the writes run inside the caller's transaction.
#include <QSqlDatabase>

#include <optional>

#include "journal/records.h"

namespace journal {

class Store {
public:
  explicit Store(QSqlDatabase db) : db_(std::move(db)) {}
  QSqlDatabase& database() { return db_; }

  // The largest game id in the file, 0 for none.
  qint64 LastGameId();

  void InsertGame(qint64 id, qint64 startedMs, const GameStart& start);
  void AppendCommand(qint64 game, const CommandRecord& command);
  void PutSeat(qint64 game, const Seat& seat);
  void RemoveSeat(qint64 game, const QString& tokenSha256);
  void SetOutcome(qint64 game, Outcome outcome);
  // Replaces the stored standings of a game.
  void StoreStandings(qint64 game, const QList<Standing>& standings);
  // Removes a game with its commands, seats and standings.
  void DeleteGame(qint64 game);

  std::optional<GameRecord> Game(qint64 id);
  // The newest game of the photo folder when it is still open.
  std::optional<GameRecord> LastOpenGame(const QString& photoFolder);
  QList<CommandRecord> Commands(qint64 game);
  QList<Standing> Standings(qint64 game);
  // Newest first, games with an id below beforeId (all when 0), at most count; of one mode when given.
  QList<GameSummary> Games(qint64 beforeId, int count, std::optional<Mode> mode);

  // A pragma's value as text, for the checks of the connection's durability.
  QString Pragma(const QString& name);

private:
  QSqlDatabase db_;
};

}  // namespace journal
