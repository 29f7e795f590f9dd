#pragma once
// The room of players' phones: the room code, the seats, and the bridge to the stage. A phone's move
// becomes the click the mouse would make on the game window, when it is that phone's player's turn;
// the stage's state becomes what the phones are sent. The game's rules stay in the game window.
// Everything here runs on the GUI thread.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

class QTimer;
namespace kit {
class Panel;
}

namespace phones {

class BuzzBanner;

struct Seat {
  QString token;  // 128 random bits in hex; the phone keeps it to take its seat back
  QString name;
  qint64 lastSeen = 0;  // steady clock, ms
  bool away = false;
};

class Room : public QObject {
  Q_OBJECT
public:
  // The game window Main must exist for as long as the room does.
  explicit Room(QObject* parent = nullptr, int maxSeats = 64);
  ~Room() override;

  QString Code() const { return code_; }
  const QList<Seat>& Seats() const { return seats_; }
  const Seat* Find(const QString& token) const;
  // Tokens of the seats in the order their players pressed the buzzer on this picture.
  const QStringList& BuzzOrder() const { return buzzOrder_; }
  const BuzzBanner* Banner() const { return banner_; }

  struct Joined {
    QString token;  // empty when refused
    QString error;  // the text the phone shows when refused
  };
  // A right code and a name that looks like no player's take a seat (player_name.h); the name joins the players list
  // now in scoring setup, else when the next game is opened for scoring.
  Joined Join(const QString& code, const QString& name);
  // Frees the seat: in scoring setup its name leaves the players list; during play the name stays and
  // the host plays its turns.
  void Free(const QString& token);
  // The phone of that seat was heard from now.
  void Seen(const QString& token);
  // Marks away the seats silent for longer than silenceMs.
  void MarkAway(qint64 silenceMs);

  // A message of that seat's phone. Moves run later on the stage, one at a time; a move that the
  // stage does not allow does nothing and the phone is sent the state (Refused).
  void Act(const QString& token, const QJsonObject& message);

  // The state of the game as the phones see it, the same for every phone: never the picture and,
  // until the round is over, nothing that tells which entry is the answer.
  QByteArray GameState() const;
  // What differs from phone to phone.
  QByteArray SeatState(const QString& token) const;

signals:
  // The game state changed; coalesced, so a step of the game sends one state.
  void Changed();
  // The seats, their names, away marks or the buzzer order changed.
  void SeatsChanged();
  // A move did nothing; that seat's phone is to be sent the state again.
  void Refused(const QString& token);
  // The seat was freed; its phone goes back to joining.
  void SeatFreed(const QString& token);
  // The first buzzer press on the picture on screen.
  void Buzzed(const QString& name);

private:
  void StageChanged();
  void ScheduleChanged();
  bool RunMove(const QString& token, const QJsonObject& message);
  bool Buzz(const QString& token);
  bool OnTurn(const QString& token) const;
  // The seat's row in the players list, -1 when its name is not there.
  int ListIndex(const QString& token) const;
  void AddToPlayersList(const Seat& seat);
  void PlayersListCleared();
  void PlayersRemoved(int first, int last);
  Seat* FindSeat(const QString& token);
  void SeatsAltered();

  QString code_;
  int maxSeats_;
  QList<Seat> seats_;
  QStringList buzzOrder_;
  int buzzRound_ = -1;
  QStringList roundStartScores_;
  int scoresRound_ = -1;
  bool changePending_ = false;
  bool modalSeen_ = false;
  int removing_ = 0;  // rows this room takes out of the players list itself
  QTimer* modalWatch_;
  std::array<kit::Panel*, 100> tiles_{};  // the stage's, row by row
  BuzzBanner* banner_;
};

}  // namespace phones
