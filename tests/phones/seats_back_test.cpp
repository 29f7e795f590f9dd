// Phones take their seats back in a game brought back, which knows its seats only by the hashes of
// their tokens: the phone that shows the right token plays for its player again, any other does not.
// The phones that were on are turned on again by themselves, where the phones look for them.
#include <QCheckBox>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "game/game.h"
#include "journal/journal.h"
#include "journal/location.h"
#include "kit/settings.h"
#include "phones/Mobily_Form.h"
#include "phones/room.h"
#include "phones/server.h"
#include "play/Main_Form.h"
#include "tests/phones/phone_client.h"
#include "tests/phones/phones_fixture.h"

namespace {

using game::Command;
using phones_testing::Phone;
using phones_testing::PhonesTest;
using testing_support::ClickButton;

const QString kJano = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kFero = QStringLiteral("fedcba9876543210fedcba9876543210");
const QStringList kEntries = {QStringLiteral("Adam (jpg)"), QStringLiteral("Beáta (jpg)")};

// The state as the journal brings it back: every seat known by its token's hash.
game::State Hashed(game::State state) {
  for (game::Seat& seat : state.seats) seat.token = game::SeatHash(seat.token);
  for (game::Player& player : state.players)
    if (!player.seat.isEmpty()) player.seat = game::SeatHash(player.seat);
  for (QString& buzzer : state.buzzers) buzzer = game::SeatHash(buzzer);
  return state;
}

QJsonObject Json(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

class SeatsBack : public ::testing::Test {
protected:
  // Jano and Fero on phones, Eva without one; play begins with Jano on turn. Or, for presenter mode,
  // the two phones with the game open.
  void BringBack(bool scoring) {
    game::Game played([](int) { return 0; });
    played.Run(Command::TakeSeat(kJano, QStringLiteral("Jano")));
    played.Run(Command::TakeSeat(kFero, QStringLiteral("Fero")));
    if (scoring) {
      played.Run(Command::OpenForScoring(QStringLiteral("hra.pxg"), kEntries));
      played.Run(Command::AddPlayer(QStringLiteral("Eva")));
      played.Run(Command::StartPlay());
    } else {
      played.Run(Command::OpenForPresenter(QStringLiteral("hra.pxg"), kEntries));
    }
    game_.Restore(Hashed(played.Now()));
  }

  // A move of that phone, run as the room runs it, from the event loop; true when the game took it.
  bool Move(const QString& token, const QJsonObject& message) {
    QSignalSpy refused(&room_, &phones::Room::Refused);
    const game::State before = game_.Now();
    room_.Act(token, message);
    const bool answered = QTest::qWaitFor([&] { return !refused.isEmpty() || !(game_.Now() == before); }, 2000);
    return answered && refused.isEmpty();
  }

  game::Game game_{[](int) { return 0; }};
  phones::Room room_{&game_};
};

// Only a phone's own token takes a seat back: not a token of no seat, not the hash the game knows.
TEST_F(SeatsBack, OnlyTheRightTokenTakesTheSeat) {
  BringBack(true);
  const QString wrong = QString(kJano).replace(0, 1, QStringLiteral("f"));
  for (const QString& token : {QString(), wrong, game::SeatHash(kJano), kJano.toUpper()}) {
    EXPECT_FALSE(room_.Resume(token)) << token.toStdString();
    EXPECT_FALSE(Move(token, {{"t", "tile"}, {"r", 1}, {"c", 1}})) << token.toStdString();
  }
  EXPECT_TRUE(room_.Seats().isEmpty());

  ASSERT_TRUE(room_.Resume(kJano));
  ASSERT_TRUE(room_.Resume(kJano)) << "a seat taken back stays its phone's";
  ASSERT_EQ(room_.Seats().size(), 1);
  EXPECT_EQ(room_.Seats()[0].name, "Jano");
  EXPECT_EQ(room_.Seats()[0].gameSeat, game::SeatHash(kJano));
  // The game still knows the seat only by its hash.
  EXPECT_EQ(game_.Now().seats[0].token, game::SeatHash(kJano));
}

// The phone taken back plays for its player, on its turn only; its state tells its place and turn.
TEST_F(SeatsBack, AReturnedPhoneMovesForItsPlayer) {
  BringBack(true);
  ASSERT_TRUE(room_.Resume(kJano));
  ASSERT_TRUE(room_.Resume(kFero));
  EXPECT_EQ(Json(room_.SeatState(kJano)), QJsonObject({{"name", "Jano"}, {"index", 0}, {"myTurn", true}, {"buzz", 0}}));
  EXPECT_EQ(Json(room_.SeatState(kFero)), QJsonObject({{"name", "Fero"}, {"index", 1}, {"myTurn", false}, {"buzz", 0}}));

  EXPECT_FALSE(Move(kFero, {{"t", "tile"}, {"r", 1}, {"c", 1}}));
  ASSERT_TRUE(Move(kJano, {{"t", "tile"}, {"r", 1}, {"c", 1}}));
  EXPECT_FALSE(game_.Now().covered[0]);
  EXPECT_EQ(game_.Now().players[0].score, -1);
  ASSERT_TRUE(Move(kJano, {{"t", "pass"}}));
  EXPECT_EQ(game_.Now().turn, 1);
  const int index = int(game_.Now().guesses.indexOf(game_.Now().entry == kEntries[0] ? kEntries[1] : kEntries[0]));
  ASSERT_TRUE(Move(kFero, {{"t", "pick"}, {"i", index}, {"entry", game_.Now().guesses[index]}}));
  ASSERT_TRUE(Move(kFero, {{"t", "guess"}}));
  EXPECT_EQ(game_.Now().players[1].score, -7);
  EXPECT_EQ(Json(room_.SeatState(kFero)).value("myTurn"), false);
}

// Freeing a returned seat frees the game's seat and sends its phone, by its own token, back to joining.
TEST_F(SeatsBack, FreeingAReturnedSeat) {
  BringBack(true);
  ASSERT_TRUE(room_.Resume(kJano));
  QSignalSpy freed(&room_, &phones::Room::SeatFreed);
  room_.Free(kJano);
  ASSERT_EQ(freed.size(), 1);
  EXPECT_EQ(freed[0][0].toString(), kJano);
  EXPECT_TRUE(room_.Seats().isEmpty());
  EXPECT_EQ(game_.Now().seats.size(), 1);
  EXPECT_TRUE(game_.Now().players[0].seat.isEmpty());
  EXPECT_FALSE(room_.Resume(kJano));
}

// The buzzer of a returned phone: its order told by its token, the first one's name on every phone.
TEST_F(SeatsBack, AReturnedPhoneBuzzes) {
  BringBack(false);
  ASSERT_TRUE(room_.Resume(kFero));
  ASSERT_TRUE(Move(kFero, {{"t", "buzz"}}));
  EXPECT_EQ(room_.BuzzOrder(), QStringList({kFero}));
  EXPECT_EQ(Json(room_.SeatState(kFero)).value("buzz").toInt(), 1);
  EXPECT_EQ(Json(room_.GameState()).value("buzzFirst").toString(), "Fero");
}

// A new phone cannot take the name of a seat still waiting for its phone.
TEST_F(SeatsBack, AWaitingSeatKeepsItsName) {
  BringBack(false);
  EXPECT_EQ(room_.Join(room_.Code(), QStringLiteral("jano")).error, "Toto meno už hrá.");
  EXPECT_FALSE(room_.Join(room_.Code(), QStringLiteral("Peter")).token.isEmpty());
}

// A game brought back over a room whose phones it does not know sends those phones back to joining.
TEST_F(SeatsBack, PhonesOfAnotherGameLeave) {
  const phones::Room::Joined joined = room_.Join(room_.Code(), QStringLiteral("Peter"));
  ASSERT_FALSE(joined.token.isEmpty());
  QSignalSpy freed(&room_, &phones::Room::SeatFreed);
  BringBack(true);
  ASSERT_EQ(freed.size(), 1);
  EXPECT_EQ(freed[0][0].toString(), joined.token);
  EXPECT_TRUE(room_.Seats().isEmpty());
}

// The page's own way back, through the server on 127.0.0.1: it resumes with the token it kept.
TEST_F(SeatsBack, ThroughTheServer) {
  BringBack(true);
  phones::Server server(&room_);
  const quint16 port = server.Start(QHostAddress::LocalHost, 0, 0);
  ASSERT_NE(port, 0);

  Phone stranger(port);
  ASSERT_TRUE(stranger.WaitOpen());
  stranger.Send({{"t", "resume"}, {"token", kFero.left(31) + "1"}});
  EXPECT_FALSE(stranger.Next("left").isEmpty());

  Phone jano(port);
  ASSERT_TRUE(jano.WaitOpen());
  jano.Send({{"t", "resume"}, {"token", kJano}});
  EXPECT_EQ(jano.Next("joined").value("token").toString(), kJano);
  const QJsonObject me = jano.Next("state").value("me").toObject();
  EXPECT_EQ(me.value("index").toInt(), 0);
  EXPECT_TRUE(me.value("myTurn").toBool());
  jano.Send({{"t", "tile"}, {"r", 1}, {"c", 2}});
  const QJsonObject after = jano.StateWhere([](const QJsonObject& s) {
    return s.value("game").toObject().value("tiles").toString().at(1) == u'0';
  });
  ASSERT_FALSE(after.isEmpty());
  EXPECT_EQ(after.value("game").toObject().value("scores").toArray().at(0).toInt(), -1);
  server.Stop();
}

// The whole way: the program closed during play and started again, Áno, the phones turned on again; the
// phone that reloads with the token it kept plays its player's turn again. The token is nowhere on disk.
TEST_F(PhonesTest, AfterARestartAPhoneTakesItsSeatBack) {
  OpenScoring();
  QString token;
  {
    auto jano = Joined("Jano");
    token = jano->token;
  }
  AddPlayer("Eva");
  Click(Main->Button5);
  server_.reset();
  Done();
  app::Stop();
  Expect(testing_support::ClickButton(QStringLiteral("Yes")));
  app::Start({QStringLiteral("portrix")});
  Done();
  ASSERT_EQ(Main->Game->Now().mode, game::Mode::ScoringPlay);
  room_ = Mobily->Room;
  Restart({});

  Phone stranger(port_);
  ASSERT_TRUE(stranger.WaitOpen());
  stranger.Send({{"t", "resume"}, {"token", game::SeatHash(token)}});
  EXPECT_FALSE(stranger.Next("left").isEmpty());
  Phone jano(port_);
  ASSERT_TRUE(jano.WaitOpen());
  jano.Send({{"t", "resume"}, {"token", token}});
  EXPECT_EQ(jano.Next("joined").value("token").toString(), token);
  const QJsonObject me = jano.Next("state").value("me").toObject();
  EXPECT_EQ(me.value("index").toInt(), 0);
  EXPECT_TRUE(me.value("myTurn").toBool());
  EXPECT_EQ(PhoneList(), QStringList({"Jano"}));
  jano.Send({{"t", "tile"}, {"r", 2}, {"c", 3}});
  EXPECT_FALSE(jano.StateWhere([](const QJsonObject& s) {
                      return s.value("game").toObject().value("tiles").toString().at(12) == u'0';
                    }).isEmpty());

  ASSERT_TRUE(app::GameJournal()->WaitUntilWritten(10000));
  for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
    QFile file(journal::DatabasePath() + suffix);
    if (file.open(QIODevice::ReadOnly)) {
      EXPECT_FALSE(file.readAll().contains(token.toLatin1())) << suffix.toStdString();
    }
  }
}

// The window's own server, turned on as the host does; every restart is a normal close and a start.
class PhonesBroughtBack : public PhonesTest {
protected:
  void SetUp() override {
    PhonesTest::SetUp();
    server_.reset();
  }
  void TearDown() override {
    kit::Settings().remove(QStringLiteral("Mobily"));
    PhonesTest::TearDown();
  }
  // "Povoliť pripojenie" in the window "Hráči s mobilmi"; false when there is no network to turn it on for.
  bool TurnOn() {
    Main->Hrismobilmi1->trigger();
    if (!Mobily->MobilyZapnut->isEnabled()) return false;
    Mobily->MobilyZapnut->click();
    return Mobily->Server->Listening();
  }
  // The program closed and started again; meanwhile runs in between; answer is "Yes" or "No" to the
  // question about the unfinished game, or empty when none is asked.
  void RestartProgram(const QString& answer, const std::function<void()>& meanwhile = {}) {
    Done();
    app::Stop();
    if (meanwhile) meanwhile();
    if (!answer.isEmpty()) Expect(ClickButton(answer));
    app::Start({QStringLiteral("portrix")});
    Done();
    room_ = Mobily->Room;
  }
  // The window shows the phones on at that port with that code.
  static void ExpectOn(quint16 port, const QString& code) {
    ASSERT_TRUE(Mobily->Server->Listening());
    EXPECT_EQ(Mobily->Server->Port(), port);
    EXPECT_EQ(Mobily->Room->Code(), code);
    EXPECT_TRUE(Mobily->MobilyZapnut->isChecked());
    EXPECT_EQ(Mobily->MobilyKod->text(), code);
    const QString address = Mobily->MobilyAdresa->text();
    EXPECT_TRUE(address.endsWith(QStringLiteral(":%1/").arg(port))) << address.toStdString();
  }
};

// After a restart and Áno the phones are on again by themselves, at the same port with the same room
// code, and the phone that reloads with its token plays its turn; a port taken meanwhile gives the next
// free one, the code still the same.
TEST_F(PhonesBroughtBack, TheGamesPhonesAreOnAgainWithTheSamePortAndCode) {
  if (!TurnOn()) GTEST_SKIP() << "this computer has no network address for phones";
  const quint16 port = Mobily->Server->Port();
  const QString code = Mobily->Room->Code();
  OpenScoring();
  QString token;
  {
    Phone jano(port);
    ASSERT_TRUE(jano.WaitOpen());
    ASSERT_EQ(jano.Join(code, QStringLiteral("Jano")).value("t").toString(), "joined");
    token = jano.token;
  }
  AddPlayer("Eva");
  Click(Main->Button5);

  RestartProgram(QStringLiteral("Yes"));
  ASSERT_EQ(Main->Game->Now().mode, game::Mode::ScoringPlay);
  ExpectOn(port, code);
  {
    Phone jano(port);
    ASSERT_TRUE(jano.WaitOpen());
    jano.Send({{"t", "resume"}, {"token", token}});
    EXPECT_EQ(jano.Next("joined").value("token").toString(), token);
    EXPECT_TRUE(jano.Next("state").value("me").toObject().value("myTurn").toBool());
    jano.Send({{"t", "tile"}, {"r", 2}, {"c", 3}});
    EXPECT_FALSE(jano.StateWhere([](const QJsonObject& s) {
                        return s.value("game").toObject().value("tiles").toString().at(12) == u'0';
                      }).isEmpty());
  }

  QTcpServer other;
  RestartProgram(QStringLiteral("Yes"), [&] { ASSERT_TRUE(other.listen(QHostAddress::LocalHost, port)); });
  ASSERT_TRUE(Mobily->Server->Listening());
  EXPECT_NE(Mobily->Server->Port(), port);
  ExpectOn(Mobily->Server->Port(), code);
  EXPECT_GE(Mobily->Server->Port(), 8470);
  EXPECT_LE(Mobily->Server->Port(), 8479);
}

// Only a game brought back whose phones were on turns them on: not when they were turned off, nor
// after "Nie" for a game begun later without them.
TEST_F(PhonesBroughtBack, PhonesStayOffUnlessTheGameBroughtBackHadThem) {
  if (!TurnOn()) GTEST_SKIP() << "this computer has no network address for phones";
  OpenScoring();
  AddPlayer("Eva");
  Click(Main->Button5);
  Mobily->MobilyZapnut->click();
  RestartProgram(QStringLiteral("Yes"));
  ASSERT_EQ(Main->Game->Now().mode, game::Mode::ScoringPlay);
  EXPECT_FALSE(Mobily->Server->Listening());
  EXPECT_FALSE(Mobily->MobilyZapnut->isChecked());

  ASSERT_TRUE(TurnOn());
  RestartProgram(QStringLiteral("No"));
  EXPECT_FALSE(Mobily->Server->Listening());
  OpenScoring();
  AddPlayer("Eva");
  Click(Main->Button5);
  RestartProgram(QStringLiteral("Yes"));
  ASSERT_EQ(Main->Game->Now().mode, game::Mode::ScoringPlay);
  EXPECT_FALSE(Mobily->Server->Listening());
}

}  // namespace
