/*
 * Maps game commands to journal records and back through a fixed table of stored kind names. Only
 * arguments that differ from a fresh command are written, so Decode rebuilds the rest from
 * defaults. Seat tokens are hashed on the way in and stay hashes on the way out. EffectOf records
 * the scores and turn that a command left behind.
 */
#include "journal/command_codec.h"

#include <QJsonArray>

#include "game/state.h"

#include <array>
#include <utility>

namespace journal {
namespace {

using Kind = game::Command::Kind;

// Each kind appears once with its stored name; Encode and Decode both scan the whole table, and a
// name read back that is not in it makes Decode give nothing.
const std::array<std::pair<Kind, const char*>, 21> kKinds = {{
    {Kind::OpenForScoring, "open-for-scoring"},
    {Kind::OpenForPresenter, "open-for-presenter"},
    {Kind::AddPlayer, "add-player"},
    {Kind::RemovePlayer, "remove-player"},
    {Kind::TakeSeat, "take-seat"},
    {Kind::FreeSeat, "free-seat"},
    {Kind::StartPlay, "start-play"},
    {Kind::Uncover, "uncover"},
    {Kind::UncoverAll, "uncover-all"},
    {Kind::SelectGuess, "select-guess"},
    {Kind::Guess, "guess"},
    {Kind::Pass, "pass"},
    {Kind::GoOn, "go-on"},
    {Kind::Next, "next"},
    {Kind::Previous, "previous"},
    {Kind::Undo, "undo"},
    {Kind::Redo, "redo"},
    {Kind::HostModal, "host-modal"},
    {Kind::Buzz, "buzz"},
    {Kind::EndGame, "end-game"},
    {Kind::TimeOut, "time-out"},
}};

const QString kFile = QStringLiteral("file"), kEntries = QStringLiteral("entries"), kName = QStringLiteral("name"),
              kSeat = QStringLiteral("seat"), kIndex = QStringLiteral("index"), kEntry = QStringLiteral("entry"),
              kOn = QStringLiteral("on"), kError = QStringLiteral("error"), kAhead = QStringLiteral("ahead"),
              kPicture = QStringLiteral("picture"), kLoaded = QStringLiteral("loaded"),
              kSeconds = QStringLiteral("seconds");

}  // namespace

QJsonObject EffectOf(const game::State& state) {
  QJsonArray scores;
  for (const game::Player& player : state.players) scores.append(player.score);
  // OnTurn gives -1 outside scoring play, so presenter games record turn -1.
  return QJsonObject{{QStringLiteral("scores"), scores}, {QStringLiteral("turn"), state.OnTurn()}};
}

bool Journaled(const game::Command& command) { return command.kind != Kind::HostModal; }

// A token that is already 64 lower-case hex digits passes unchanged, so a replayed command's seat
// is not hashed a second time.
QString SeatHash(const QString& token) { return game::IsSeatHash(token) ? token : game::SeatHash(token); }

CommandRecord Encode(const game::Command& command) {
  CommandRecord record;
  for (const auto& [kind, name] : kKinds)
    if (kind == command.kind) record.kind = QString::fromLatin1(name);
  // Only what differs from a fresh command is written; decoding starts from one.
  QJsonObject& a = record.arguments;
  if (!command.file.isEmpty()) a.insert(kFile, command.file);
  if (!command.entries.isEmpty()) a.insert(kEntries, QJsonArray::fromStringList(command.entries));
  // isNull rather than isEmpty: an empty name is still written, so Decode finds the key and sets
  // name instead of leaving it unset.
  if (!command.name.isNull()) a.insert(kName, command.name);
  if (!command.seat.isEmpty()) a.insert(kSeat, SeatHash(command.seat));
  if (command.index != -1) a.insert(kIndex, command.index);
  if (!command.entry.isEmpty()) a.insert(kEntry, command.entry);
  if (command.on) a.insert(kOn, true);
  if (command.seconds != 0) a.insert(kSeconds, command.seconds);
  if (!command.error.isEmpty()) a.insert(kError, command.error);
  if (command.ahead) a.insert(kAhead, *command.ahead);
  if (command.picture) {
    QJsonObject picture{{kLoaded, command.picture->loaded}};
    if (!command.picture->error.isEmpty()) picture.insert(kError, command.picture->error);
    a.insert(kPicture, picture);
  }
  record.drawn = command.drawn;
  return record;
}

std::optional<game::Command> Decode(const CommandRecord& record) {
  game::Command command;
  bool known = false;
  for (const auto& [kind, name] : kKinds) {
    if (record.kind == QLatin1String(name)) {
      command.kind = kind;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  const QJsonObject& a = record.arguments;
  command.file = a.value(kFile).toString();
  for (const QJsonValue& entry : a.value(kEntries).toArray()) command.entries.append(entry.toString());
  if (a.contains(kName)) command.name = a.value(kName).toString();
  // Already a hash: a replayed game keeps its seats by their hashes.
  command.seat = a.value(kSeat).toString();
  // Absent keys fall back to a fresh command's values: index -1, on false, empty strings.
  command.index = a.value(kIndex).toInt(-1);
  command.entry = a.value(kEntry).toString();
  command.on = a.value(kOn).toBool();
  // A game journaled before turns had a clock has none.
  command.seconds = a.value(kSeconds).toInt(0);
  command.error = a.value(kError).toString();
  if (a.contains(kAhead)) command.ahead = a.value(kAhead).toString();
  if (a.contains(kPicture)) {
    const QJsonObject picture = a.value(kPicture).toObject();
    // A picture object without loaded reads as loaded, and its error is empty when none was
    // written.
    command.picture = game::PictureLoad{picture.value(kLoaded).toBool(true), picture.value(kError).toString()};
  }
  command.drawn = record.drawn;
  return command;
}

}  // namespace journal
