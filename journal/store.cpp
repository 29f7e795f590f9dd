/*
 * Maps the journal's records to SQLite rows and back, through prepared forward-only queries on the
 * store's one connection. Modes and outcomes are kept as lower-case names, string lists as compact
 * JSON arrays, and command arguments and effects as JSON objects. Writes pass their text through
 * Text so that the NOT NULL columns never receive NULL. Every failed prepare or exec becomes a
 * StoreError. Reads decode rows by column position, so each SELECT's column order must match its
 * reader.
 */
#include "journal/store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

#include "journal/store_error.h"

namespace journal {
namespace {

QString ModeName(Mode mode) { return mode == Mode::Presenter ? QStringLiteral("presenter") : QStringLiteral("scoring"); }

// Any text other than "presenter", including an empty or unknown value, reads back as Scoring.
Mode ModeOf(const QString& name) { return name == u"presenter" ? Mode::Presenter : Mode::Scoring; }

// Open, and any value outside the three, falls out of the switch and gets "open".
QString OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ended:
      return QStringLiteral("ended");
    case Outcome::Left:
      return QStringLiteral("left");
    case Outcome::Open:
      break;
  }
  return QStringLiteral("open");
}

// An unknown or empty name reads as Open.
Outcome OutcomeOf(const QString& name) {
  if (name == u"ended") return Outcome::Ended;
  if (name == u"left") return Outcome::Left;
  return Outcome::Open;
}

// For example {"a", "b"} becomes ["a","b"], and an empty list becomes [].
QString ListText(const QStringList& list) {
  return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, and a non-string element becomes an empty
// string. SQL NULL, and the "[]" that json_group_array yields for no rows, give an empty list as
// well.
QStringList ListOf(const QString& text) {
  QStringList list;
  for (const QJsonValue& value : QJsonDocument::fromJson(text.toUtf8()).array()) list << value.toString();
  return list;
}

// Text to bind: a null QString would bind SQL NULL, which the NOT NULL columns refuse.
QString Text(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

QString JsonText(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A query prepared on the store's connection; throws on a failed preparation.
QSqlQuery Prepared(QSqlDatabase& db, const QString& sql) {
  QSqlQuery query(db);
  // Rows are only read forward with next(), so the driver need not keep earlier rows.
  query.setForwardOnly(true);
  if (!query.prepare(sql)) throw StoreError(query.lastError());
  return query;
}

void Run(QSqlQuery& query) {
  if (!query.exec()) throw StoreError(query.lastError());
}

// Order matters: GameOf reads these columns by indexes 0 to 10, so a new column is appended here
// and read at the next index.
const QString kGameColumns = QStringLiteral(
"id, started_ms, photo_folder, game_file, entries, file_sha256, mode, players, outcome, last_move_ms, turn_seconds");

GameRecord GameOf(const QSqlQuery& query) {
  GameRecord game;
  game.id = query.value(0).toLongLong();
  game.startedMs = query.value(1).toLongLong();
  game.start.photoFolder = query.value(2).toString();
  game.start.gameFile = query.value(3).toString();
  game.start.entries = ListOf(query.value(4).toString());
  // The hash is kept as text and turned back into Latin-1 bytes; hex digits are plain ASCII.
  game.start.fileSha256 = query.value(5).toString().toLatin1();
  game.start.mode = ModeOf(query.value(6).toString());
  game.start.players = ListOf(query.value(7).toString());
  game.outcome = OutcomeOf(query.value(8).toString());
  game.lastMoveMs = query.value(9).toLongLong();
  game.start.turnSeconds = query.value(10).toInt();
  return game;
}

}  // namespace

qint64 Store::LastGameId() {
  // coalesce turns max() over an empty table, which is NULL, into 0.
  QSqlQuery query = Prepared(db_, QStringLiteral("SELECT coalesce(max(id), 0) FROM games"));
  Run(query);
  return query.next() ? query.value(0).toLongLong() : 0;
}

void Store::InsertGame(qint64 id, qint64 startedMs, const GameStart& start) {
  // outcome is left to its column default 'open', and last_move_ms starts at startedMs, so a game
  // without commands shows its start as its last move.
  QSqlQuery query = Prepared(db_, QStringLiteral(
      "INSERT INTO games (id, started_ms, photo_folder, game_file, entries, file_sha256, mode, players, last_move_ms, "
      "turn_seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  query.addBindValue(id);
  query.addBindValue(startedMs);
  query.addBindValue(Text(start.photoFolder));
  query.addBindValue(Text(start.gameFile));
  query.addBindValue(ListText(start.entries));
  query.addBindValue(Text(QString::fromLatin1(start.fileSha256)));
  query.addBindValue(ModeName(start.mode));
  query.addBindValue(ListText(start.players));
  query.addBindValue(startedMs);
  query.addBindValue(start.turnSeconds);
  Run(query);
}

void Store::AppendCommand(qint64 game, const CommandRecord& command) {
  // A duplicate (game, seq) fails the primary key and throws before last_move_ms is touched; the
  // caller's transaction keeps both statements together.
  QSqlQuery insert = Prepared(db_, QStringLiteral(
      "INSERT INTO commands (game, seq, time_ms, kind, arguments, drawn, effect) VALUES (?, ?, ?, ?, ?, ?, ?)"));
  // A QString-typed null QVariant binds SQL NULL; Commands reads NULL back as no draw or as an
  // empty effect.
  const QVariant null(QMetaType::fromType<QString>());
  insert.addBindValue(game);
  insert.addBindValue(command.seq);
  insert.addBindValue(command.timeMs);
  insert.addBindValue(Text(command.kind));
  insert.addBindValue(JsonText(command.arguments));
  insert.addBindValue(command.drawn ? QVariant(*command.drawn) : null);
  // An empty effect is stored as NULL, so it reads back empty and Replay skips its check for that
  // command.
  insert.addBindValue(command.effect.isEmpty() ? null : QVariant(JsonText(command.effect)));
  Run(insert);
  QSqlQuery touch = Prepared(db_, QStringLiteral("UPDATE games SET last_move_ms = ? WHERE id = ?"));
  touch.addBindValue(command.timeMs);
  touch.addBindValue(game);
  Run(touch);
}

void Store::PutSeat(qint64 game, const Seat& seat) {
  // Putting the same token twice keeps one row and renames it.
  QSqlQuery query = Prepared(db_, QStringLiteral(
      "INSERT INTO seats (game, token_sha256, name) VALUES (?, ?, ?) "
      "ON CONFLICT (game, token_sha256) DO UPDATE SET name = excluded.name"));
  query.addBindValue(game);
  query.addBindValue(Text(seat.tokenSha256));
  query.addBindValue(Text(seat.name));
  Run(query);
}

// A token with no row deletes nothing and raises no error.
void Store::RemoveSeat(qint64 game, const QString& tokenSha256) {
  QSqlQuery query = Prepared(db_, QStringLiteral("DELETE FROM seats WHERE game = ? AND token_sha256 = ?"));
  query.addBindValue(game);
  query.addBindValue(tokenSha256);
  Run(query);
}

void Store::SetOutcome(qint64 game, Outcome outcome) {
  // An unknown game id updates no row and raises no error.
  QSqlQuery query = Prepared(db_, QStringLiteral("UPDATE games SET outcome = ? WHERE id = ?"));
  query.addBindValue(OutcomeName(outcome));
  query.addBindValue(game);
  Run(query);
}

// Deletes and then inserts, so the rows must be stored in order. position is the list index (0, 1,
// 2, ...), which Standings uses to return the same order.
void Store::StoreStandings(qint64 game, const QList<Standing>& standings) {
  QSqlQuery clear = Prepared(db_, QStringLiteral("DELETE FROM standings WHERE game = ?"));
  clear.addBindValue(game);
  Run(clear);
  QSqlQuery insert = Prepared(db_, QStringLiteral(
      "INSERT INTO standings (game, position, name, score, place) VALUES (?, ?, ?, ?, ?)"));
  for (qsizetype i = 0; i < standings.size(); ++i) {
    // Binding by index lets one prepared statement serve every row.
    insert.bindValue(0, game);
    insert.bindValue(1, qint64(i));
    insert.bindValue(2, Text(standings[i].name));
    insert.bindValue(3, standings[i].score);
    insert.bindValue(4, standings[i].place);
    Run(insert);
  }
}

void Store::DeleteGame(qint64 game) {
  // Children first, so that the rows go whether or not the connection enforces its foreign keys.
  for (const char* table : {"commands", "seats", "standings"}) {
    QSqlQuery query = Prepared(db_, QStringLiteral("DELETE FROM %1 WHERE game = ?").arg(QLatin1String(table)));
    query.addBindValue(game);
    Run(query);
  }
  QSqlQuery query = Prepared(db_, QStringLiteral("DELETE FROM games WHERE id = ?"));
  query.addBindValue(game);
  Run(query);
}

// Returns nothing for an unknown id; seats come sorted by name.
std::optional<GameRecord> Store::Game(qint64 id) {
  QSqlQuery query = Prepared(db_, QStringLiteral("SELECT %1 FROM games WHERE id = ?").arg(kGameColumns));
  query.addBindValue(id);
  Run(query);
  if (!query.next()) return std::nullopt;
  GameRecord game = GameOf(query);
  QSqlQuery seats = Prepared(db_, QStringLiteral("SELECT name, token_sha256 FROM seats WHERE game = ? ORDER BY name"));
  seats.addBindValue(id);
  Run(seats);
  while (seats.next()) game.seats.append(Seat{seats.value(0).toString(), seats.value(1).toString()});
  return game;
}

std::optional<GameRecord> Store::LastOpenGame(const QString& photoFolder) {
  // Takes the highest id among the folder's games marked open, then reloads it through Game to
  // attach its seats.
  QSqlQuery query = Prepared(db_, QStringLiteral(
      "SELECT %1 FROM games WHERE photo_folder = ? AND outcome = ? ORDER BY id DESC LIMIT 1").arg(kGameColumns));
  query.addBindValue(photoFolder);
  query.addBindValue(OutcomeName(Outcome::Open));
  Run(query);
  if (!query.next()) return std::nullopt;
  return Game(GameOf(query).id);
}

QList<CommandRecord> Store::Commands(qint64 game) {
  // Ordered by seq. Arguments that do not parse as a JSON object read back as an empty object.
  QSqlQuery query = Prepared(db_, QStringLiteral(
      "SELECT seq, time_ms, kind, arguments, drawn, effect FROM commands WHERE game = ? ORDER BY seq"));
  query.addBindValue(game);
  Run(query);
  QList<CommandRecord> commands;
  while (query.next()) {
    CommandRecord command;
    command.seq = query.value(0).toLongLong();
    command.timeMs = query.value(1).toLongLong();
    command.kind = query.value(2).toString();
    command.arguments = QJsonDocument::fromJson(query.value(3).toString().toUtf8()).object();
    if (!query.value(4).isNull()) command.drawn = query.value(4).toString();
    if (!query.value(5).isNull()) command.effect = QJsonDocument::fromJson(query.value(5).toString().toUtf8()).object();
    commands.append(std::move(command));
  }
  // A step that fails partway ends the loop like the end of the rows; checking the error here
  // throws instead of returning a short list.
  if (query.lastError().isValid()) throw StoreError(query.lastError());
  return commands;
}

QList<Standing> Store::Standings(qint64 game) {
  QSqlQuery query = Prepared(db_, QStringLiteral(
      "SELECT name, score, place FROM standings WHERE game = ? ORDER BY position"));
  query.addBindValue(game);
  Run(query);
  QList<Standing> standings;
  while (query.next()) {
    Standing standing;
    standing.name = query.value(0).toString();
    standing.score = query.value(1).toLongLong();
    standing.place = query.value(2).toInt();
    standings.append(standing);
  }
  return standings;
}

QList<GameSummary> Store::Games(qint64 beforeId, int count, std::optional<Mode> mode) {
  // Each filter is switched off by its sentinel. With beforeId 0 every id passes, and with an
  // empty mode every mode passes. For example, beforeId 40 and count 20 give ids 39 downward, at
  // most 20 games. players is the length of the stored JSON array. winners gathers, in position
  // order, the names at place 1.
  QSqlQuery query = Prepared(db_, QStringLiteral(
      "SELECT g.id, g.started_ms, g.last_move_ms, g.game_file, g.mode, json_array_length(g.players), g.outcome, "
      "(SELECT json_group_array(s.name) FROM (SELECT name FROM standings WHERE game = g.id AND place = 1 "
      "ORDER BY position) AS s) "
      "FROM games AS g WHERE (? = 0 OR g.id < ?) AND (? = '' OR g.mode = ?) ORDER BY g.id DESC LIMIT ?"));
  // Empty, never null: a null string binds as NULL, and NULL = '' is not true.
  const QString modeName = mode ? ModeName(*mode) : QStringLiteral("");
  // Each ? is positional, so every value bound twice fills both placeholders of its filter.
  query.addBindValue(beforeId);
  query.addBindValue(beforeId);
  query.addBindValue(modeName);
  query.addBindValue(modeName);
  query.addBindValue(count);
  Run(query);
  QList<GameSummary> games;
  while (query.next()) {
    GameSummary game;
    game.id = query.value(0).toLongLong();
    game.startedMs = query.value(1).toLongLong();
    game.lastMoveMs = query.value(2).toLongLong();
    game.gameFile = query.value(3).toString();
    game.mode = ModeOf(query.value(4).toString());
    game.players = query.value(5).toInt();
    game.outcome = OutcomeOf(query.value(6).toString());
    game.winners = ListOf(query.value(7).toString());
    games.append(std::move(game));
  }
  return games;
}

QString Store::Pragma(const QString& name) {
  QSqlQuery query(db_);
  if (!query.exec(QStringLiteral("PRAGMA %1").arg(name)) || !query.next()) throw StoreError(query.lastError());
  return query.value(0).toString();
}

}  // namespace journal
