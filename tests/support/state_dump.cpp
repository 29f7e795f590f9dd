/*
 * Turns a game::State into one compact JSON line: plain fields map to keys, enums become ints, and
 * lists of structs become arrays of arrays. Since QJsonObject keeps its keys sorted, equal states
 * give identical text.
 */
#include "tests/support/state_dump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "game/state.h"

namespace testing_support {

QByteArray StateDump(const game::State& s) {
  QString covered;
  // One character per tile: {true, false, true} gives "101".
  for (const bool tile : s.covered) covered += tile ? u'1' : u'0';
  QJsonArray players;
  for (const game::Player& player : s.players)
    players.append(QJsonArray{player.name, double(player.score), player.seat});
  QJsonArray seats;
  for (const game::Seat& seat : s.seats) seats.append(QJsonArray{seat.token, seat.name});
  QJsonArray standings;
  for (const game::Standing& standing : s.standings)
    standings.append(QJsonArray{standing.player, standing.name, double(standing.score), standing.place, standing.seat});
  const QJsonObject dump{
      {QStringLiteral("mode"), int(s.mode)},
      {QStringLiteral("file"), s.file},
      {QStringLiteral("entries"), QJsonArray::fromStringList(s.entries)},
      {QStringLiteral("guesses"), QJsonArray::fromStringList(s.guesses)},
      {QStringLiteral("entry"), s.entry},
      {QStringLiteral("drawn"), int(s.drawn)},
      {QStringLiteral("pictureError"), s.pictureError},
      {QStringLiteral("covered"), covered},
      {QStringLiteral("round"), int(s.round)},
      {QStringLiteral("rounds"), s.rounds},
      {QStringLiteral("players"), players},
      {QStringLiteral("turn"), s.turn},
      {QStringLiteral("turnGiven"), s.turnGiven},
      {QStringLiteral("guess"), s.guess},
      {QStringLiteral("canPass"), s.canPass},
      {QStringLiteral("goOn"), s.goOn},
      {QStringLiteral("upcoming"), s.upcoming},
      {QStringLiteral("position"), s.position},
      {QStringLiteral("canUndo"), s.canUndo},
      {QStringLiteral("canRedo"), s.canRedo},
      {QStringLiteral("hostModal"), s.hostModal},
      {QStringLiteral("seats"), seats},
      {QStringLiteral("buzzers"), QJsonArray::fromStringList(s.buzzers)},
      {QStringLiteral("standings"), standings},
      {QStringLiteral("facts"), QJsonArray::fromStringList(s.facts)},
  };
  // Compact output has no line break, so a dump fits one line of text.
  return QJsonDocument(dump).toJson(QJsonDocument::Compact);
}

}  // namespace testing_support
