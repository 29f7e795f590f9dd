#include "phones/room.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>

#include "game/game.h"
#include "game/standings.h"
#include "kit/controls.h"
#include "phones/player_name.h"

namespace phones {
namespace {

qint64 Now() { return QDeadlineTimer::current().deadline(); }

QString NewToken() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

QList<qint64> Scores(const game::State& state) {
  QList<qint64> scores;
  for (const game::Player& player : state.players) scores << player.score;
  return scores;
}

const char* ModeName(game::Mode mode) {
  switch (mode) {
    case game::Mode::Idle: return "idle";
    case game::Mode::ScoringSetup: return "setup";
    case game::Mode::ScoringPlay: return "play";
    case game::Mode::Presenter: return "presenter";
  }
  return "idle";
}

}  // namespace

Room::Room(game::Game* game, QObject* parent, int maxSeats) : QObject(parent), game_(game), maxSeats_(maxSeats) {
  code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
  connect(game_, &game::Game::Changed, this, &Room::GameChanged);
  connect(game_, &game::Game::Played, this, &Room::Played);
  scoresRound_ = game_->Now().rounds;
  roundStartScores_ = Scores(game_->Now());
  entries_ = game_->Now().guesses;
  modal_ = game_->Now().hostModal;
}

Room::~Room() = default;

void Room::SetCode(const QString& code) {
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  if (code.size() == 4 && std::all_of(code.begin(), code.end(), digit)) code_ = code;
}

const Seat* Room::Find(const QString& token) const {
  for (const Seat& seat : seats_)
    if (seat.token == token) return &seat;
  return nullptr;
}

Seat* Room::FindSeat(const QString& token) { return const_cast<Seat*>(Find(token)); }

const Seat* Room::FindByGameSeat(const QString& gameSeat) const {
  for (const Seat& seat : seats_)
    if (seat.gameSeat == gameSeat) return &seat;
  return nullptr;
}

QString Room::TokenOf(const QString& gameSeat) const {
  const Seat* seat = FindByGameSeat(gameSeat);
  return seat ? seat->token : gameSeat;
}

QStringList Room::BuzzOrder() const {
  QStringList order;
  for (const QString& gameSeat : game_->Now().buzzers) order << TokenOf(gameSeat);
  return order;
}

Room::Joined Room::Join(const QString& code, const QString& typed) {
  if (code != code_) return {{}, QStringLiteral("Nesprávny kód miestnosti.")};
  // Names that look alike are one name, or players could not tell them apart.
  const QString name = CleanPlayerName(typed);
  if (name.isEmpty()) return {{}, QStringLiteral("Napíš svoje meno.")};
  if (PlayerNameLength(name) > kMaxPlayerNameLength) return {{}, QStringLiteral("Meno môže mať najviac 30 znakov.")};
  for (const game::Player& player : game_->Now().players)
    if (SamePlayerName(player.name, name)) return {{}, QStringLiteral("Toto meno už hrá.")};
  // The game's seats as well: a seat of a game brought back keeps its name for its phone.
  for (const game::Seat& seat : game_->Now().seats)
    if (SamePlayerName(seat.name, name)) return {{}, QStringLiteral("Toto meno už hrá.")};
  for (const Seat& seat : seats_)
    if (SamePlayerName(seat.name, name)) return {{}, QStringLiteral("Toto meno už hrá.")};
  if (seats_.size() >= maxSeats_) return {{}, QStringLiteral("Miestnosť je plná.")};
  const QString token = NewToken();
  const Seat seat{token, name, Now(), false, token};
  seats_.append(seat);
  game_->Run(game::Command::TakeSeat(seat.token, seat.name));
  emit SeatsChanged();
  return {seat.token, {}};
}

bool Room::Resume(const QString& token) {
  if (token.isEmpty()) return false;
  if (Find(token)) return true;
  // The game knows a seat it was brought back with only by its token's hash; the token is kept as a
  // live seat's token is, and never given to the game.
  const QString hash = game::SeatHash(token);
  const game::Seat* seat = game_->Now().FindSeat(hash);
  if (!seat || FindByGameSeat(hash)) return false;
  seats_.append(Seat{token, seat->name, Now(), false, hash});
  emit SeatsChanged();
  return true;
}

void Room::Free(const QString& token) {
  const Seat* seat = Find(token);
  game_->Run(game::Command::FreeSeat(seat ? seat->gameSeat : token));
}

void Room::Played(const game::Event& event) {
  if (event.kind == game::Event::Kind::SeatFreed) {
    // Freed by the room, by "Odstrániť" on the phone's name, or by "Odpojiť".
    const QString token = TokenOf(event.seat);
    seats_.removeIf([&](const Seat& seat) { return seat.gameSeat == event.seat; });
    emit SeatFreed(token);
    emit SeatsChanged();
  } else if (event.kind == game::Event::Kind::Buzzed) {
    emit Buzzed(event.text);
  }
}

void Room::Seen(const QString& token) {
  Seat* seat = FindSeat(token);
  if (!seat) return;
  seat->lastSeen = Now();
  if (seat->away) {
    seat->away = false;
    emit SeatsChanged();
  }
}

void Room::MarkAway(qint64 silenceMs) {
  const qint64 now = Now();
  bool changed = false;
  for (Seat& seat : seats_) {
    const bool away = now - seat.lastSeen > silenceMs;
    changed |= away != seat.away;
    seat.away = away;
  }
  if (changed) emit SeatsChanged();
}

void Room::Act(const QString& token, const QJsonObject& message) {
  // Later, from the event loop: each move then sees the game as the move before left it, and a move
  // that opens a window on the stage runs that window's loop outside the socket's handler.
  QTimer::singleShot(0, this, [this, token, message] {
    if (!RunMove(token, message)) emit Refused(token);
  });
}

bool Room::RunMove(const QString& token, const QJsonObject& message) {
  const Seat* seat = Find(token);
  if (!seat) return false;
  // The game's commands name the seat as the game knows it.
  const QString id = seat->gameSeat;
  const QString type = message.value(QStringLiteral("t")).toString();
  if (type == QStringLiteral("buzz")) return bool(game_->Run(game::Command::Buzz(id)));
  if (type == QStringLiteral("tile")) {
    const int row = message.value(QStringLiteral("r")).toInt(0);
    const int column = message.value(QStringLiteral("c")).toInt(0);
    if (row < 1 || row > 10 || column < 1 || column > 10) return false;
    return bool(game_->Run(game::Command::Uncover(game::TileOf(row, column), id)));
  }
  if (type == QStringLiteral("pick")) {
    const int index = message.value(QStringLiteral("i")).toInt(-1);
    // The entry names the guess (the list may have changed since the phone was sent it); the row only
    // tells equal entries apart.
    const QString entry = message.value(QStringLiteral("entry")).toString();
    if (index < 0) return false;
    return bool(game_->Run(game::Command::SelectGuess(index, entry, id)));
  }
  if (type == QStringLiteral("guess")) return bool(game_->Run(game::Command::Guess(id)));
  if (type == QStringLiteral("pass")) return bool(game_->Run(game::Command::Pass(id)));
  return false;
}

void Room::GameChanged() {
  const game::State& state = game_->Now();
  // Before anything is emitted: a listener may send the state at once.
  gameState_.clear();
  if (scoresRound_ != state.rounds) {
    scoresRound_ = state.rounds;
    roundStartScores_ = Scores(state);
  }
  // A whole state put in place (a game brought back) knows only its own seats: phones of others leave.
  QStringList gone;
  for (const Seat& seat : seats_)
    if (!state.FindSeat(seat.gameSeat)) gone << seat.token;
  if (!gone.isEmpty()) {
    seats_.removeIf([&](const Seat& seat) { return gone.contains(seat.token); });
    for (const QString& token : gone) emit SeatFreed(token);
    emit SeatsChanged();
  }
  if (buzzers_ != state.buzzers) {
    buzzers_ = state.buzzers;
    emit SeatsChanged();
  }
  if (entries_ != state.guesses) {
    entries_ = state.guesses;
    emit EntriesChanged();
  }
  if (modal_ != state.hostModal) {
    modal_ = state.hostModal;
    emit ModalChanged();
  }
  ScheduleChanged();
}

void Room::ScheduleChanged() {
  if (changePending_) return;
  changePending_ = true;
  QTimer::singleShot(0, this, [this] {
    changePending_ = false;
    // What any phone is shown: the game's part, the clock as last told, and the seats' places among the
    // players and buzzers.
    QByteArray seen = StateOfTheGame();
    if (ClockOnShow()) seen += ' ' + QByteArray::number(clockSince_) + (clockRuns_ ? 'r' : '-') + (clockPaused_ ? 'p' : '-');
    const game::State& state = game_->Now();
    for (const game::Player& player : state.players) seen += ' ' + player.seat.toLatin1();
    seen += '|' + state.buzzers.join(u' ').toLatin1();
    if (seen == sent_) return;
    sent_ = std::move(seen);
    emit Changed();
  });
}

QByteArray Room::GameState() const {
  const QByteArray& made = StateOfTheGame();
  if (!ClockOnShow()) return made;
  // The time left is as of now, so it is added to the state made once and never kept in it.
  const qint64 left = clockRuns_ ? std::max<qint64>(0, clockMs_ - (Now() - clockSince_)) : clockMs_;
  const QJsonObject clock{{QStringLiteral("ms"), double(left)},
                          {QStringLiteral("runs"), clockRuns_},
                          {QStringLiteral("paused"), clockPaused_}};
  return made.chopped(1) + ",\"clock\":" + QJsonDocument(clock).toJson(QJsonDocument::Compact) + '}';
}

bool Room::ClockOnShow() const { return clockShown_ && game_->Now().mode == game::Mode::ScoringPlay; }

const QByteArray& Room::StateOfTheGame() const {
  if (!gameState_.isEmpty()) return gameState_;
  const game::State& s = game_->Now();
  QJsonObject state;
  const bool play = s.mode == game::Mode::ScoringPlay;
  state[QStringLiteral("mode")] = QString::fromLatin1(ModeName(s.mode));
  QStringList names;
  for (const game::Player& player : s.players) names << player.name;
  state[QStringLiteral("players")] = QJsonArray::fromStringList(names);
  if (play) {
    state[QStringLiteral("turn")] = s.turn;
    // Beside the players' names, in their order: each score, and what this round made of it.
    QJsonArray scores;
    QJsonArray round;
    for (int i = 0; i < s.players.size(); ++i) {
      const qint64 start = i < roundStartScores_.size() ? roundStartScores_[i] : 0;
      scores.append(double(s.players[i].score));
      round.append(double(s.players[i].score - start));
    }
    state[QStringLiteral("scores")] = scores;
    state[QStringLiteral("round")] = round;
    QString tiles(game::kTiles, u'0');
    for (int i = 0; i < game::kTiles; ++i)
      if (s.covered[i]) tiles[i] = u'1';
    state[QStringLiteral("tiles")] = tiles;
    state[QStringLiteral("guess")] = s.guess;
    state[QStringLiteral("canGuess")] = s.guess >= 0;
    state[QStringLiteral("canPass")] = s.canPass;
    state[QStringLiteral("over")] = s.goOn;
    // The go-on button can outlive its round (a new game started while it showed): only an answered
    // round tells its answer.
    if (s.goOn && s.Answered()) state[QStringLiteral("answer")] = s.entry;
  }
  // The game that ended: its standings as the lines the stage reads out, and its facts.
  if (s.Ended()) {
    QStringList lines;
    for (const game::Standing& standing : s.standings) lines << game::StandingText(standing);
    state[QStringLiteral("standings")] = QJsonArray::fromStringList(lines);
    state[QStringLiteral("facts")] = QJsonArray::fromStringList(s.facts);
  }
  if (s.mode == game::Mode::Presenter && !s.buzzers.isEmpty()) {
    const game::Seat* first = s.FindSeat(s.buzzers.first());
    state[QStringLiteral("buzzFirst")] = first ? first->name : QString();
  }
  gameState_ = QJsonDocument(state).toJson(QJsonDocument::Compact);
  return gameState_;
}

void Room::SetClock(bool shown, int secondsLeft, bool runs, bool paused) {
  clockShown_ = shown;
  clockMs_ = qint64(secondsLeft) * 1000;
  clockRuns_ = runs;
  clockPaused_ = paused;
  clockSince_ = Now();
  ScheduleChanged();
}

QByteArray Room::EntriesMessage() const {
  const QJsonObject message{{QStringLiteral("t"), QStringLiteral("entries")},
                            {QStringLiteral("entries"), QJsonArray::fromStringList(game_->Now().guesses)}};
  return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QByteArray Room::ModalMessage() const {
  const QJsonObject message{{QStringLiteral("t"), QStringLiteral("modal")}, {QStringLiteral("on"), game_->Now().hostModal}};
  return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QByteArray Room::SeatState(const QString& token) const {
  const Seat* seat = Find(token);
  if (!seat) return "null";
  const game::State& s = game_->Now();
  const int row = s.PlayerOfSeat(seat->gameSeat);
  QJsonObject me{{QStringLiteral("name"), seat->name},
                 {QStringLiteral("index"), row},
                 {QStringLiteral("myTurn"), s.mode == game::Mode::ScoringPlay && row >= 0 && row == s.turn},
                 {QStringLiteral("buzz"), int(s.buzzers.indexOf(seat->gameSeat)) + 1}};
  // The seat's own line of the standings and its place in words; none for a phone that did not play.
  if (const game::Standing* standing = s.StandingOfSeat(seat->gameSeat)) {
    me[QStringLiteral("standing")] = int(standing - s.standings.constData());
    me[QStringLiteral("place")] = game::PlaceText(standing->place, int(s.standings.size()), standing->score);
  }
  return QJsonDocument(me).toJson(QJsonDocument::Compact);
}

}  // namespace phones
