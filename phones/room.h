#pragma once
// The room of players' phones: the room code, the seats as the phones' connections see them, and the
// bridge to the game. A phone's move becomes the game's command, sent in that phone's name; the game's
// state becomes what the phones are sent. The rules are the game's. Everything here runs on the GUI
// thread.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace game {
class Game;
struct Event;
}  // namespace game

namespace phones {

struct Seat {
  QString token;  // 128 random bits in hex; the phone keeps it to take its seat back
  QString name;
  qint64 lastSeen = 0;  // steady clock, ms
  bool away = false;
  // How the game knows the seat: the token itself, or the token's hash for a seat of a game brought
  // back, whose phone showed its token again.
  QString gameSeat;
};

class Room : public QObject {
  Q_OBJECT
public:
  // The game must exist for as long as the room does.
  explicit Room(game::Game* game, QObject* parent = nullptr, int maxSeats = 64);
  ~Room() override;

  QString Code() const { return code_; }
  // The code of an earlier run, so that its phones find the room again; anything but four digits is
  // ignored. Before any phone joins.
  void SetCode(const QString& code);
  const QList<Seat>& Seats() const { return seats_; }
  const Seat* Find(const QString& token) const;
  // Tokens of the seats in the order their players pressed the buzzer on this picture.
  QStringList BuzzOrder() const;

  struct Joined {
    QString token;  // empty when refused
    QString error;  // the text the phone shows when refused
  };
  // A right code and a name that looks like no player's take a seat (player_name.h); the name joins the
  // players now in scoring setup, else when the next game is opened.
  Joined Join(const QString& code, const QString& name);
  // A phone shows the token it kept: true when it has a seat here, its own or, in a game brought back,
  // the seat the game knows by that token's hash, which it takes now.
  bool Resume(const QString& token);
  // Frees the seat: in scoring setup its name leaves the players; during play the name stays and the
  // host plays its turns.
  void Free(const QString& token);
  // The phone of that seat was heard from now.
  void Seen(const QString& token);
  // Marks away the seats silent for longer than silenceMs.
  void MarkAway(qint64 silenceMs);

  // A message of that seat's phone. Moves run later, one at a time, as the game's commands; a move that
  // the game refuses does nothing and the phone is sent the state (Refused).
  void Act(const QString& token, const QJsonObject& message);

  // The state of the game as the phones see it, the same for every phone: never the picture and,
  // until the round is over, nothing that tells which entry is the answer. The guess list and the
  // host's modal window travel in messages of their own. Made once per state of the game, however many
  // phones are sent it.
  // The turn's clock, when one shows, is added as of the moment it is asked for.
  QByteArray GameState() const;
  // {"t":"entries"}: the guess list, sent when a phone joins and when a game is opened.
  QByteArray EntriesMessage() const;
  // {"t":"modal"}: whether the host must answer a window on the stage first.
  QByteArray ModalMessage() const;
  // What differs from phone to phone.
  QByteArray SeatState(const QString& token) const;

  // The stage's clock of the turn, told when it starts, stops or restarts (never each second): the
  // phones count down by themselves from the seconds left. Only the stage decides that time ran out.
  void SetClock(bool shown, int secondsLeft, bool runs, bool paused);

signals:
  // The game state the phones see changed; coalesced, so a step of the game sends one state, and a
  // command that changed nothing the phones see sends none.
  void Changed();
  // The guess list changed (a game was opened).
  void EntriesChanged();
  // A window on the stage opened or closed.
  void ModalChanged();
  // The seats, their names, away marks or the buzzer order changed.
  void SeatsChanged();
  // A move did nothing; that seat's phone is to be sent the state again.
  void Refused(const QString& token);
  // The seat was freed; its phone goes back to joining.
  void SeatFreed(const QString& token);
  // The first buzzer press on the picture on screen.
  void Buzzed(const QString& name);

private:
  void GameChanged();
  void Played(const game::Event& event);
  void ScheduleChanged();
  bool RunMove(const QString& token, const QJsonObject& message);
  Seat* FindSeat(const QString& token);
  const Seat* FindByGameSeat(const QString& gameSeat) const;
  // The room's token of a seat the game names, or the game's name when no phone here has it.
  QString TokenOf(const QString& gameSeat) const;

  game::Game* game_;
  QString code_;
  int maxSeats_;
  QList<Seat> seats_;
  QStringList buzzers_;
  QList<qint64> roundStartScores_;
  int scoresRound_ = -1;
  bool changePending_ = false;
  bool clockShown_ = false;
  bool clockRuns_ = false;
  bool clockPaused_ = false;
  qint64 clockMs_ = 0;      // left when told
  qint64 clockSince_ = 0;   // when told, on the monotonic clock
  QByteArray sent_;       // what the phones were shown last
  QStringList entries_;   // the guess list they were told
  // The game's part of GameState, without the clock: made when first asked for since the game changed.
  const QByteArray& StateOfTheGame() const;
  bool ClockOnShow() const;
  mutable QByteArray gameState_;
  bool modal_ = false;
};

}  // namespace phones
