#include "app/game_recording.h"

#include <QFile>

#include "game/command.h"
#include "game/game.h"
#include "journal/command_codec.h"
#include "journal/journal.h"
#include "journal/replay.h"
#include "journal/unfinished_game.h"

namespace app {

using game::Command;
using Kind = game::Command::Kind;

namespace {

// The file's hash; of its entries when it cannot be read (a game opened from elsewhere than a file).
QByteArray GameSha256(const QString& path, const QStringList& entries) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) return journal::Sha256Hex(file.readAll());
  return journal::Sha256Hex(entries.join(u'\n').toUtf8());
}

}  // namespace

GameRecording::GameRecording(game::Game& game, journal::Journal& journal, const QString& photoFolder,
                             QObject* parent)
    : QObject(parent), game_(game), journal_(journal), photoFolder_(photoFolder) {
  connect(&game_, &game::Game::Completed, this, &GameRecording::Completed);
}

journal::Replayed GameRecording::Continue(const journal::Offer& offer) {
  game::Game apart([](int) { return 0; });
  const journal::Replayed replayed = journal::Replay(apart, offer.commands);
  if (!replayed.ok) return replayed;
  journal_.ContinueGame(offer.game.id, offer.commands.isEmpty() ? 0 : offer.commands.last().seq);
  openedSha256_ = offer.game.start.fileSha256;
  game_.TakeOver(apart);
  return replayed;
}

void GameRecording::ProgramClosing() {
  // The journal's game in progress is the one on the stage, so the stage's mode tells its kind.
  if (game_.Now().mode == game::Mode::Presenter) Finish(true);
}

void GameRecording::Completed(const Command& command) {
  switch (command.kind) {
    case Kind::OpenForScoring:
    case Kind::OpenForPresenter:
      // Another game opened over the one in play leaves it.
      Finish(false);
      if (command.error.isEmpty()) openedSha256_ = GameSha256(command.file, command.entries);
      if (command.kind == Kind::OpenForPresenter && command.error.isEmpty()) Begin(command);
      break;
    case Kind::StartPlay:
      Finish(false);
      Begin(command);
      break;
    case Kind::EndGame: {
      // The command, the standings and the outcome together: a crash between them would leave an ended
      // game that is offered again.
      journal_.Together([&] {
        Record(command, &game_.Now());
        QList<journal::Standing> standings;
        for (const game::Standing& standing : game_.Now().standings)
          standings.append({standing.name, standing.score, standing.place});
        journal_.StoreStandings(journal_.CurrentGame(), standings);
        Finish(true);
      });
      break;
    }
    case Kind::TakeSeat:
      Record(command, &game_.Now());
      journal_.PutSeat(command.name, command.seat);
      break;
    case Kind::FreeSeat:
      Record(command, &game_.Now());
      journal_.RemoveSeat(command.seat);
      break;
    default:
      Record(command, &game_.Now());
  }
}

void GameRecording::Begin(const Command& command) {
  // The game's row and the commands that lead to its first move are one write.
  journal_.Together([&] { BeginTogether(command); });
}

void GameRecording::BeginTogether(const Command& command) {
  // Neither "Hráme!" nor an opening changes the seats, the file or the players' names and order, so the
  // state after it tells what led there.
  const game::State& now = game_.Now();
  const bool presenter = command.kind == Kind::OpenForPresenter;
  journal::GameStart start;
  start.photoFolder = photoFolder_;
  start.gameFile = now.file;
  start.entries = now.entries;
  start.fileSha256 = openedSha256_.isEmpty() ? GameSha256(now.file, now.entries) : openedSha256_;
  start.mode = presenter ? journal::Mode::Presenter : journal::Mode::Scoring;
  for (const game::Player& player : now.players) start.players.append(player.name);
  start.turnSeconds = now.turnSeconds;
  if (journal_.BeginGame(start) == 0) return;
  if (presenter) {
    // On a fresh game the seats come first, and the opening makes their players.
    for (const game::Seat& seat : now.seats) Record(Command::TakeSeat(seat.token, seat.name));
  } else {
    // Scoring setup as it stood: every player in order, a phone's by its seat.
    Record(Command::OpenForScoring(now.file, now.entries));
    for (const game::Player& player : now.players)
      Record(player.seat.isEmpty() ? Command::AddPlayer(player.name) : Command::TakeSeat(player.seat, player.name));
  }
  for (const game::Seat& seat : now.seats) journal_.PutSeat(seat.name, seat.token);
  Record(command, &now);
}

void GameRecording::Record(const Command& command, const game::State* effect) {
  if (!journal::Journaled(command)) return;
  journal::CommandRecord record = journal::Encode(command);
  if (effect) record.effect = journal::EffectOf(*effect);
  journal_.Record(std::move(record));
}

void GameRecording::Finish(bool ended) {
  if (journal_.CurrentGame() == 0) return;
  journal_.Finish(journal_.CurrentGame(), ended ? journal::Outcome::Ended : journal::Outcome::Left);
}

}  // namespace app
