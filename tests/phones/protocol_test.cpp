// The phones' protocol without a browser: who may join, who may move and when, the limits, and what
// the server refuses to serve or to talk to. Everything on 127.0.0.1.
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include "game/game.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "phones/Mobily_Form.h"
#include "play/buzz_banner.h"
#include "phones/room.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "tests/phones/phones_fixture.h"

namespace {

using phones_testing::Phone;
using phones_testing::PhonesTest;
using testing_support::AcceptMessage;
using testing_support::ClickButton;

QJsonObject Game(const QJsonObject& state) { return state.value("game").toObject(); }
QJsonObject Me(const QJsonObject& state) { return state.value("me").toObject(); }

QString WrongCode(const QString& code) { return code == "0000" ? "0001" : "0000"; }

// Joining is refused with a reason the phone can show; a name counts as taken whatever its case and
// surrounding blanks, whether a phone's or typed on the stage; names are cleaned as pasted text is.
TEST_F(PhonesTest, JoiningNeedsTheCodeAndAFreeName) {
  OpenScoring();
  AddPlayer("Eva");
  auto jano = Joined("Jano");
  struct Case {
    QString code;
    QString name;
    const char* error;
  };
  const Case cases[] = {
      {WrongCode(room_->Code()), "Peter", "Nesprávny kód miestnosti."},
      {"", "Peter", "Nesprávny kód miestnosti."},
      {room_->Code(), "  eva ", "Toto meno už hrá."},
      {room_->Code(), "JANO", "Toto meno už hrá."},
      {room_->Code(), "   ", "Napíš svoje meno."},
      {room_->Code(), "\n\t", "Napíš svoje meno."},
  };
  Phone phone(port_);
  ASSERT_TRUE(phone.WaitOpen());
  for (const Case& c : cases) {
    const QJsonObject answer = phone.Join(c.code, c.name);
    EXPECT_EQ(answer.value("t").toString(), "error") << c.name.toStdString();
    EXPECT_EQ(answer.value("text").toString(), QString::fromUtf8(c.error)) << c.name.toStdString();
  }
  EXPECT_EQ(phone.Join(room_->Code(), "Ana\nMária").value("t").toString(), "joined");
  EXPECT_EQ(Players(), QStringList({"Eva", "Jano", "Ana Mária"}));
  EXPECT_EQ(PhoneList(), QStringList({"Jano", "Ana Mária"}));
  EXPECT_TRUE(Main->Button5->isEnabled());
}

// A phone joining during play must not get turns without a row in the score table; opening the next
// game puts every phone back at the start of the emptied players list, in the order they joined.
TEST_F(PhonesTest, PhonesKeepTheirPlaceFromGameToGame) {
  OpenScoring();
  auto jano = Joined("Jano");
  AddPlayer("Eva");
  Click(Main->Button5);
  auto fero = Joined("Fero");
  const QJsonObject state = fero->StateWhere([](const QJsonObject& s) { return Game(s).value("mode") == "play"; });
  EXPECT_EQ(Me(state).value("index").toInt(), -1);
  EXPECT_EQ(Players(), QStringList({"Jano", "Eva"}));

  OpenScoring();
  EXPECT_EQ(Players(), QStringList({"Jano", "Fero"}));
  EXPECT_TRUE(Main->Button5->isEnabled());
  AddPlayer("Eva");
  EXPECT_EQ(Players(), QStringList({"Jano", "Fero", "Eva"}));
}

// "Odstrániť" on a phone's name and "Odpojiť" both free the seat and send the phone back to joining.
TEST_F(PhonesTest, FreeingASeatSendsThePhoneBack) {
  OpenScoring();
  auto jano = Joined("Jano");
  auto fero = Joined("Fero");
  AddPlayer("Eva");
  ClickItem(Main->ListBox2, "Jano");
  Click(Main->Button4);
  EXPECT_FALSE(jano->Next("left").isEmpty());
  EXPECT_EQ(PhoneList(), QStringList({"Fero"}));
  jano->Send({{"t", "tile"}, {"r", 1}, {"c", 1}});
  EXPECT_FALSE(jano->Next("left").isEmpty());

  Mobily->MobilyZoznam->setCurrentRow(0);
  Click(Mobily->MobilyOdpojit);
  EXPECT_FALSE(fero->Next("left").isEmpty());
  EXPECT_EQ(Players(), QStringList({"Eva"}));
  EXPECT_TRUE(PhoneList().isEmpty());
  // The freed name can join again.
  EXPECT_EQ(fero->Join(room_->Code(), "Fero").value("t").toString(), "joined");
}

// Only the player on turn moves, a tile is paid for once, a pass needs a tile of this turn, moves wait
// while the stage's message box is open, and until the round is over no frame tells the answer.
TEST_F(PhonesTest, MovesFollowTheTurnAndTheStage) {
  OpenScoring();
  auto jano = Joined("Jano");
  auto fero = Joined("Fero");
  Click(Main->Button5);
  ASSERT_EQ(Main->Label2->Caption(), "Jano");
  const auto score = [](int row) { return Main->Pole->Cell(1, row); };
  const auto refused = [](Phone& phone, const QJsonObject& move) {
    phone.Skip();
    phone.Send(move);
    return !phone.Next("state").isEmpty();
  };

  EXPECT_TRUE(refused(*fero, {{"t", "tile"}, {"r", 1}, {"c", 1}}));
  EXPECT_TRUE(kit::Visible(Tile(1, 1)));
  EXPECT_TRUE(refused(*jano, {{"t", "pass"}}));
  EXPECT_EQ(Main->Label2->Caption(), "Jano");

  jano->Send({{"t", "tile"}, {"r", 1}, {"c", 1}});
  ASSERT_TRUE(QTest::qWaitFor([] { return !kit::Visible(Tile(1, 1)); }, 5000));
  EXPECT_TRUE(refused(*jano, {{"t", "tile"}, {"r", 1}, {"c", 1}}));
  // A refused move is answered with the state as it is now, never one made before the last move.
  fero->Skip();
  fero->Send({{"t", "tile"}, {"r", 2}, {"c", 2}});
  EXPECT_EQ(Game(fero->Next("state")).value("tiles").toString().left(1), "0");
  for (const QJsonObject& bad : {QJsonObject{{"t", "tile"}, {"r", 0}, {"c", 1}}, QJsonObject{{"t", "tile"}, {"r", 1.5}, {"c", 2}},
                                 QJsonObject{{"t", "tile"}, {"r", "2"}, {"c", 2}}, QJsonObject{{"t", "nic"}}})
    EXPECT_TRUE(refused(*jano, bad));
  EXPECT_EQ(score(1), "-1");
  jano->Send({{"t", "pass"}});
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Label2->Caption() == "Fero"; }, 5000));

  // Fero guesses wrong; while the stage's message box waits, phones are told so and their moves do nothing.
  const QStringList entries = Main->ListBox1->Items();
  const int wrong = entries.indexOf(entries[0] == CurrentEntry() ? entries[1] : entries[0]);
  fero->Send({{"t", "pick"}, {"i", wrong}, {"entry", entries[wrong]}});
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Button1->isEnabled(); }, 5000));
  EXPECT_TRUE(refused(*fero, {{"t", "pick"}, {"i", wrong}, {"entry", "Niekto (png)"}}));
  bool modalShown = false;
  Expect([&](QWidget* box) {
    fero->Send({{"t", "tile"}, {"r", 2}, {"c", 2}});
    modalShown = !jano->Next([](const QJsonObject& m) { return m.value("t") == "modal" && m.value("on").toBool(); }).isEmpty();
    QTest::qWait(200);
    EXPECT_TRUE(kit::Visible(Tile(2, 2)));
    AcceptMessage()(box);
  });
  fero->Send({{"t", "guess"}});
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Label2->Caption() == "Jano"; }, 5000));
  Done();
  EXPECT_TRUE(modalShown);
  EXPECT_TRUE(kit::Visible(Tile(2, 2)));
  EXPECT_EQ(score(2), "-7");

  const QStringList framesInPlay = jano->Frames() + fero->Frames();
  const int right = entries.indexOf(CurrentEntry());
  jano->Send({{"t", "pick"}, {"i", right}, {"entry", CurrentEntry()}});
  jano->Send({{"t", "guess"}});
  const QJsonObject over = fero->StateWhere([](const QJsonObject& s) { return Game(s).value("over").toBool(); });
  ASSERT_FALSE(over.isEmpty());
  EXPECT_EQ(Game(over).value("answer").toString(), CurrentEntry());
  EXPECT_EQ(Game(over).value("round").toArray()[0].toInt(), 9);
  EXPECT_EQ(score(1), "9");

  for (const QString& frame : framesInPlay) {
    const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
    // The guess list names every entry, the answer among them, as the stage's list does.
    if (message.value("t") == "entries") continue;
    const QString rest = QString::fromUtf8(QJsonDocument(message).toJson());
    for (const char* name : {"Adam", "Eva", "Zuzana"}) EXPECT_FALSE(rest.contains(name)) << frame.toStdString();
  }
}

// When the game ends every phone is sent the standings (ties sharing a place) and the facts, and its
// own place in words; a phone that did not play gets the list only; the next game takes them away.
TEST_F(PhonesTest, EveryPhoneIsSentTheStandings) {
  OpenScoring();
  auto jano = Joined("Jano");
  auto fero = Joined("Fero");
  AddPlayer("Eva");
  Click(Main->Button5);
  jano->Send({{"t", "tile"}, {"r", 1}, {"c", 1}});
  ASSERT_TRUE(QTest::qWaitFor([] { return !kit::Visible(Tile(1, 1)); }, 5000));
  jano->Send({{"t", "pass"}});
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Label2->Caption() == "Fero"; }, 5000));
  Expect(ClickButton("Yes"));
  Main->Koniechry1->trigger();
  Done();

  const auto ended = [](const QJsonObject& s) { return Game(s).contains("standings"); };
  const QJsonObject janoSees = jano->StateWhere(ended);
  const QJsonObject feroSees = fero->StateWhere(ended);
  const QJsonArray lines = {"1. Fero – 0 bodov", "1. Eva – 0 bodov", "3. Jano – -1 bod"};
  EXPECT_EQ(Game(janoSees).value("standings").toArray(), lines);
  EXPECT_EQ(Game(feroSees).value("standings").toArray(), lines);
  EXPECT_EQ(Game(janoSees).value("facts").toArray(), QJsonArray::fromStringList(Main->Game->Now().facts));
  EXPECT_FALSE(Game(janoSees).value("facts").toArray().isEmpty());
  EXPECT_EQ(Me(janoSees).value("place").toString(), "3. miesto z 3 – -1 bod");
  EXPECT_EQ(Me(janoSees).value("standing").toInt(), 2);
  EXPECT_EQ(Me(feroSees).value("place").toString(), "1. miesto z 3 – 0 bodov");
  EXPECT_EQ(Me(feroSees).value("standing").toInt(), 0);

  auto zuzana = Joined("Zuzana");
  const QJsonObject late = zuzana->StateWhere(ended);
  EXPECT_EQ(Game(late).value("standings").toArray(), lines);
  EXPECT_FALSE(Me(late).contains("place"));
  EXPECT_FALSE(Me(late).contains("standing"));

  Click(Main->Button5);
  const QJsonObject next = jano->StateWhere([](const QJsonObject& s) { return Game(s).value("mode") == "play"; });
  ASSERT_FALSE(next.isEmpty());
  EXPECT_FALSE(Game(next).contains("standings"));
  EXPECT_FALSE(Me(next).contains("place"));
}

// The guess list comes when a phone joins and when a game is opened, never with a state; a state of
// eight players with names of 30 letters stays within 1 KB; a wrong guess sends one state, with the
// points charged and the turn passed, and the stage's message box travels as a message of its own.
TEST_F(PhonesTest, StatesAreSmallWholeAndWithoutTheGuessList) {
  OpenScoring();
  std::vector<std::unique_ptr<Phone>> phones;
  for (int i = 0; i < 8; ++i) {
    phones.push_back(Joined(QString(29, QChar(u'Ž')) + QChar(u'A' + i)));
    EXPECT_EQ(phones.back()->Next("entries").value("entries").toArray().size(), 3);
  }
  Click(Main->Button5);
  Phone& first = *phones[0];
  Phone& second = *phones[1];
  ASSERT_FALSE(second.StateWhere([](const QJsonObject& s) { return Game(s).value("mode") == "play"; }).isEmpty());
  first.Send({{"t", "tile"}, {"r", 1}, {"c", 1}});
  ASSERT_FALSE(second.StateWhere([](const QJsonObject& s) { return Game(s).value("tiles").toString().startsWith('0'); }).isEmpty());
  const QStringList entries = Main->ListBox1->Items();
  const int wrong = entries.indexOf(entries[0] == CurrentEntry() ? entries[1] : entries[0]);
  first.Send({{"t", "pick"}, {"i", wrong}, {"entry", entries[wrong]}});
  ASSERT_FALSE(second.StateWhere([wrong](const QJsonObject& s) { return Game(s).value("guess").toInt() == wrong; }).isEmpty());

  const qsizetype before = second.Frames().size();
  Expect(AcceptMessage());
  first.Send({{"t", "guess"}});
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Label2->Caption().endsWith('B'); }, 5000));
  Done();
  QTest::qWait(300);
  QList<QJsonObject> states;
  QStringList others;
  for (const QString& frame : second.Frames().mid(before)) {
    const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
    if (message.value("t") == "state") states << Game(message);
    else others << message.value("t").toString();
  }
  ASSERT_EQ(states.size(), 1) << "a wrong guess is one state";
  EXPECT_EQ(states[0].value("scores").toArray()[0].toInt(), -8);
  EXPECT_EQ(states[0].value("turn").toInt(), 1);
  EXPECT_TRUE(others.contains("modal")) << "the message box travels as a message of its own";

  // Nothing but the joining phone and the opened game is sent the list; no state carries it.
  Open(Main->Bodovanie1, WriteGame("Druha", {"Bohuš (png)", "Cyril (png)"}));
  EXPECT_EQ(second.Next("entries").value("entries").toArray(), QJsonArray({"Bohuš (png)", "Cyril (png)"}));
  for (const QString& frame : first.Frames()) {
    const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
    if (message.value("t") != "state") continue;
    EXPECT_FALSE(Game(message).contains("entries"));
    EXPECT_LE(frame.toUtf8().size(), 1024) << frame.toStdString();
  }
}

// A malformed message is answered; an oversized, binary or flooding one closes the connection.
TEST_F(PhonesTest, MessagesBeyondTheLimitsCloseTheConnection) {
  struct Case {
    const char* what;
    std::function<void(Phone&)> send;
    bool closes;
  };
  const Case cases[] = {
      {"not JSON", [](Phone& p) { p.SendText("{\"t\":"); }, false},
      {"not an object", [](Phone& p) { p.SendText("[1,2]"); }, false},
      {"over 4 KB", [](Phone& p) { p.SendText("{\"t\":\"" + QString(5000, u'x') + "\"}"); }, true},
      {"binary", [](Phone& p) { p.socket_.sendBinaryMessage("{}"); }, true},
      {"30 in a second",
       [](Phone& p) {
         for (int i = 0; i < 30; ++i) p.SendText("{\"t\":\"buzz\"}");
       },
       true},
  };
  for (const Case& c : cases) {
    auto phone = Joined("Jano");
    c.send(*phone);
    if (c.closes) {
      EXPECT_TRUE(phone->WaitClosed()) << c.what;
    } else {
      EXPECT_EQ(phone->Next("error").value("text").toString(), "Neplatná správa.") << c.what;
      EXPECT_TRUE(phone->Open()) << c.what;
    }
    Mobily->Room->Free(phone->token);
  }
}

// Guessing the code is slowed down: the ninth attempt of a minute from one address is refused, even
// with the right code.
TEST_F(PhonesTest, JoinAttemptsAreLimitedPerAddress) {
  Phone phone(port_);
  ASSERT_TRUE(phone.WaitOpen());
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(phone.Join(WrongCode(room_->Code()), "Jano").value("text").toString(), "Nesprávny kód miestnosti.");
  EXPECT_EQ(phone.Join(room_->Code(), "Jano").value("text").toString(), "Príliš veľa pokusov. Skús to znova o minútu.");
}

TEST_F(PhonesTest, SixtyFourSeatsAndNoMore) {
  phones::Limits limits;
  limits.joinsPerMinute = 1000;
  limits.maxPerAddress = 100;  // every phone here comes from 127.0.0.1
  Restart(limits);
  std::vector<std::unique_ptr<Phone>> phones;
  for (int i = 1; i <= 64; ++i) phones.push_back(Joined(QStringLiteral("Hráč %1").arg(i)));
  EXPECT_EQ(room_->Seats().size(), 64);
  Phone extra(port_);
  ASSERT_TRUE(extra.WaitOpen());
  EXPECT_EQ(extra.Join(room_->Code(), "Hráč 65").value("text").toString(), "Miestnosť je plná.");
}

// A page of another site, or of a name that only resolves here, must not talk to the room: Qt's server
// lets the handshake itself be refused.
TEST_F(PhonesTest, OnlyThePagesOwnOriginIsHeard) {
  struct Case {
    QString origin;
    QString path;
    bool heard;
  };
  const Case cases[] = {
      {"", "/ws", true},
      {"http://evil.example", "/ws", false},
      {QStringLiteral("http://localhost:%1").arg(port_), "/ws", false},
      {QStringLiteral("http://127.0.0.1:%1").arg(port_ + 1), "/ws", false},
      {"", "/iny", false},
  };
  for (const Case& c : cases) {
    Phone phone(port_, c.origin, c.path);
    if (c.heard) {
      ASSERT_TRUE(phone.WaitOpen());
      EXPECT_EQ(phone.Join(room_->Code(), "Jano").value("t").toString(), "joined");
      room_->Free(phone.token);
    } else {
      // Refused at the handshake: the socket never opens, so no message goes either way.
      EXPECT_FALSE(phone.WaitOpen(1000)) << c.origin.toStdString() << c.path.toStdString();
      EXPECT_TRUE(phone.Frames().isEmpty()) << c.origin.toStdString();
    }
  }
  EXPECT_TRUE(room_->Seats().isEmpty());
}

// Raw HTTP, so that the path reaches the server exactly as written.
struct Reply {
  int status = 0;
  QByteArray head;
  QByteArray body;
};

Reply Request(quint16 port, const QByteArray& requestLine) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(5000)) return {};
  socket.write(requestLine + "\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nContent-Length: 0\r\n\r\n");
  QByteArray data;
  Reply reply;
  // A reply that did not come whole has no status, which the caller's expectations catch.
  (void)QTest::qWaitFor(
      [&] {
        data += socket.readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0) return false;
        reply.head = data.left(end);
        const qsizetype at = reply.head.toLower().indexOf("content-length:");
        const int length = at < 0 ? 0 : reply.head.mid(at + 15, reply.head.indexOf('\r', at) - at - 15).trimmed().toInt();
        reply.body = data.mid(end + 4);
        return reply.body.size() >= length;
      },
      5000);
  reply.status = reply.head.mid(9, 3).toInt();
  return reply;
}

// Only the page's own files, only by GET, with headers that keep the page to its own script.
TEST_F(PhonesTest, HttpServesOnlyThePage) {
  struct Case {
    QByteArray request;
    int status;
    QByteArray type;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1", 200, "text/html"},
      {"GET /?kod=1234 HTTP/1.1", 200, "text/html"},
      {"GET /app.js HTTP/1.1", 200, "text/javascript"},
      {"GET /style.css HTTP/1.1", 200, "text/css"},
      {"GET /../../../../etc/passwd HTTP/1.1", 404, "text/plain"},
      {"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1", 404, "text/plain"},
      {"GET //etc/passwd HTTP/1.1", 404, "text/plain"},
      {"GET /phones/page/app.js HTTP/1.1", 404, "text/plain"},
      {"POST / HTTP/1.1", 405, "text/plain"},
      {"DELETE /app.js HTTP/1.1", 405, "text/plain"},
  };
  for (const Case& c : cases) {
    const Reply reply = Request(port_, c.request);
    EXPECT_EQ(reply.status, c.status) << c.request.toStdString();
    EXPECT_TRUE(reply.head.contains("Content-Type: " + c.type)) << c.request.toStdString() << reply.head.toStdString();
    EXPECT_TRUE(reply.head.contains("X-Content-Type-Options: nosniff")) << c.request.toStdString();
    EXPECT_TRUE(reply.head.contains("Content-Security-Policy: default-src 'self'; connect-src 'self' ws://127.0.0.1:" +
                                    QByteArray::number(port_)))
        << reply.head.toStdString();
    EXPECT_FALSE(reply.body.contains("root:")) << c.request.toStdString();
  }
  // No inline script or style that the policy would have to allow.
  const QByteArray page = Request(port_, "GET / HTTP/1.1").body;
  EXPECT_TRUE(page.contains("<script src=\"/app.js\""));
  EXPECT_FALSE(page.contains("<script>"));
  EXPECT_FALSE(page.contains("style="));
  EXPECT_FALSE(page.contains("<style"));
}

// A phone that lost its connection takes its seat back by its token; silence marks it away meanwhile.
TEST_F(PhonesTest, ASeatWaitsForItsPhone) {
  phones::Limits limits;
  limits.pingMs = 100;
  limits.awayMs = 300;
  Restart(limits);
  OpenScoring();
  QString token;
  {
    auto jano = Joined("Jano");
    token = jano->token;
  }
  EXPECT_TRUE(QTest::qWaitFor([this] { return PhoneList() == QStringList({"Jano (preč)"}); }, 5000)) << PhoneList().join(",").toStdString();
  Phone again(port_);
  ASSERT_TRUE(again.WaitOpen());
  again.Send({{"t", "resume"}, {"token", token}});
  EXPECT_EQ(again.Next("joined").value("token").toString(), token);
  EXPECT_EQ(Me(again.Next("state")).value("name").toString(), "Jano");
  EXPECT_TRUE(QTest::qWaitFor([this] { return PhoneList() == QStringList({"Jano"}); }, 5000));
  EXPECT_EQ(Players(), QStringList({"Jano"}));

  Phone stranger(port_);
  ASSERT_TRUE(stranger.WaitOpen());
  stranger.Send({{"t", "resume"}, {"token", QString(token).replace(0, 1, token[0] == u'0' ? "1" : "0")}});
  EXPECT_FALSE(stranger.Next("left").isEmpty());
}

// The first press of a picture is announced on the stage; the order is kept; a new picture resets it.
TEST_F(PhonesTest, TheBuzzerTellsWhoWasFirst) {
  Open(Main->Skre1, game_);
  auto jano = Joined("Jano");
  auto fero = Joined("Fero");
  const auto buzz = [](Phone& phone, int place) {
    return !phone.StateWhere([place](const QJsonObject& s) { return Me(s).value("buzz").toInt() == place; }).isEmpty();
  };
  fero->Send({{"t", "buzz"}});
  EXPECT_TRUE(buzz(*fero, 1));
  jano->Send({{"t", "buzz"}});
  EXPECT_TRUE(buzz(*jano, 2));
  EXPECT_TRUE(Main->Buzzer->Up());
  EXPECT_EQ(Main->Buzzer->Text(), "Fero");
  // The host's console tells it as well.
  const QLabel* console = Main->Konzola->KonzolaViem;
  EXPECT_TRUE(console->isVisibleTo(Main->Konzola));
  EXPECT_EQ(console->text(), "Viem!: Fero");
  EXPECT_EQ(PhoneList(), QStringList({"Jano – Viem! 2.", "Fero – Viem! 1."}));
  fero->Skip();
  fero->Send({{"t", "buzz"}});
  EXPECT_EQ(Me(fero->Next("state")).value("buzz").toInt(), 1);

  Click(Main->Button7);
  EXPECT_FALSE(console->isVisibleTo(Main->Konzola));
  EXPECT_TRUE(buzz(*jano, 0));
  jano->Send({{"t", "buzz"}});
  EXPECT_TRUE(buzz(*jano, 1));
  EXPECT_EQ(Main->Buzzer->Text(), "Jano");
  EXPECT_EQ(console->text(), "Viem!: Jano");
}

// Off means off: every connection closes and nobody new gets in.
TEST_F(PhonesTest, StoppingClosesEveryConnection) {
  auto jano = Joined("Jano");
  server_->Stop();
  EXPECT_TRUE(jano->WaitClosed());
  Phone late(port_);
  EXPECT_FALSE(late.WaitOpen(500));
  EXPECT_EQ(room_->Seats().size(), 1);
}

}  // namespace

namespace {

// The clock's time left is the time when a state is sent: a state made once for many phones must not
// keep the time it was made at, nor a clock told after it.
TEST(RoomClock, TheTimeLeftIsAsOfEachState) {
  game::Game game([](int) { return 0; });
  game.Run(game::Command::OpenForScoring(QStringLiteral("hra.pxg"), {QStringLiteral("Anna (jpg)"), QStringLiteral("Boris (jpg)")}));
  game.Run(game::Command::AddPlayer(QStringLiteral("Eva")));
  game.Run(game::Command::StartPlay());
  phones::Room room(&game);
  const auto clock = [&room] {
    return QJsonDocument::fromJson(room.GameState()).object().value(QStringLiteral("clock")).toObject();
  };
  EXPECT_TRUE(clock().isEmpty()) << "no clock told, none sent";
  room.SetClock(true, 30, true, false);
  const double first = clock().value(QStringLiteral("ms")).toDouble();
  EXPECT_GT(first, 29000);
  QTest::qWait(300);
  EXPECT_LE(clock().value(QStringLiteral("ms")).toDouble(), first - 250) << "the state kept the time it was made at";
  room.SetClock(true, 20, false, true);
  EXPECT_EQ(clock(), (QJsonObject{{"ms", 20000}, {"runs", false}, {"paused", true}}));
}

}  // namespace
