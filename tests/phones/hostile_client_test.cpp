// The phones' server against clients that misbehave on purpose, each from addresses of its own in
// 127.0.0.0/8: slow and endless requests, a crowd of slow connections, idle WebSockets beside a phone
// that takes its seat back, a ping flood that reads nothing, an unmasked frame, and names that look
// like a player's. After each, the page loads, a phone joins and plays, the heap holds no more than an
// eighth of what the attacker sent, and every descriptor is back. Then, each on its own: pongs and empty
// fragments sent as fast as messages, join guesses from many addresses, and phones turned off while a
// fresh client reads nothing.
#include <QDir>
#include <QRandomGenerator>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "kit/controls.h"
#include "kit/panel.h"
#include "phones/room.h"
#include "play/Main_Form.h"
#include "tests/phones/phones_fixture.h"
#include "tests/phones/raw_client.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using phones_testing::Phone;
using phones_testing::PhonesTest;
using phones_testing::RawClient;
using phones_testing::Source;

qint64 LiveHeap() {
#if defined(__SANITIZE_ADDRESS__)
  return qint64(__sanitizer_get_current_allocated_bytes());
#else
  return qint64(mallinfo2().uordblks);
#endif
}

int Descriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

class HostileClientTest : public PhonesTest {
protected:
  void SetUp() override {
    PhonesTest::SetUp();
    OpenScoring();
    // What the server makes once, at its first page and first WebSocket, is not the attack's.
    ASSERT_EQ(phones_testing::PageStatus(port_), 200);
    {
      Phone warm(port_);
      ASSERT_TRUE(warm.WaitOpen());
      warm.Send({{"t", "resume"}, {"token", "0"}});
      warm.Next("left");
    }
    {
      RawClient cut(port_);
      ASSERT_TRUE(cut.WaitConnected());
      cut.Flood([] { return QByteArray(65536, 'a'); }, 1 << 20, 5000);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return server_->AllConnections() == 0; }, 5000));
  }
  void Restart(const phones::Limits& limits) {
    PhonesTest::Restart(limits);
    ASSERT_EQ(phones_testing::PageStatus(port_), 200);
  }
  // Before the attack, once the stage's own work (the next picture read ahead) is done.
  void Mark() {
    descriptors_ = Descriptors();
    heap_ = LiveHeap();
    for (int i = 0; i < 30; ++i) {
      QTest::qWait(100);
      if (std::abs(std::exchange(heap_, LiveHeap()) - heap_) < 1024) break;
    }
  }
  // After the attack, its clients gone: the server let go of everything and still serves and plays.
  void ExpectRecovered(qint64 sent) {
    EXPECT_TRUE(QTest::qWaitFor([this] { return server_->AllConnections() == 0 && Descriptors() <= descriptors_; }, 10000))
        << server_->AllConnections() << " connections, " << Descriptors() << " descriptors, " << descriptors_ << " before";
    // A few small attacks send less than the test's own clients leave behind in passing; sockets
    // closed a moment ago are deleted from the event loop.
    const qint64 limit = std::max<qint64>(sent / 8, 64 << 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return LiveHeap() - heap_ < limit; }, 5000))
        << "the heap grew by " << LiveHeap() - heap_ << " bytes; the attacker sent " << sent;
    EXPECT_EQ(phones_testing::PageStatus(port_), 200);
    PlayOneMove();
  }
  // Scoring setup with no phone seated.
  void NewGameWithoutSeats() {
    QStringList tokens;
    for (const phones::Seat& seat : room_->Seats()) tokens << seat.token;
    for (const QString& token : tokens) room_->Free(token);
    OpenScoring();
  }
  // A phone joins a new game alone and uncovers a tile on its turn.
  void PlayOneMove() {
    NewGameWithoutSeats();
    auto phone = Joined("Hráč");
    Click(Main->Button5);
    ASSERT_EQ(Main->Label2->Caption(), "Hráč");
    const int row = 1 + QRandomGenerator::global()->bounded(10);
    phone->Send({{"t", "tile"}, {"r", row}, {"c", 1}});
    EXPECT_TRUE(QTest::qWaitFor([row] { return !kit::Visible(Tile(row, 1)); }, 5000));
  }

  int descriptors_ = 0;
  qint64 heap_ = 0;
};

// A head without end, a request line without end, headers without end, a body announced as 1 GB or
// sent in chunks, a request that Qt's parser refuses after ours let it through: each is cut after the
// limit's bytes, and one that comes too slowly at the deadline.
TEST_F(HostileClientTest, SlowAndEndlessRequestsAreCut) {
  phones::Limits limits;
  limits.requestMs = 1000;
  Restart(limits);
  struct Case {
    const char* what;
    QByteArray head;
    QByteArray filler;
  };
  const QByteArray block(65536, 'a');
  const Case cases[] = {
      {"a request line", "GET /", block},
      {"a header line", "GET / HTTP/1.1\r\nX-Long: ", block},
      {"headers", "GET / HTTP/1.1\r\n", QByteArray("X-Header: value\r\n").repeated(4096)},
      {"a body of 1 GB", "POST / HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n", block},
      {"a chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "10000\r\n" + block + "\r\n"},
      {"a method the HTTP server cannot read", "BREW / HTTP/1.1\r\n\r\n", block},
  };
  qint64 sent = 0;
  int n = 0;
  Mark();
  for (const Case& c : cases) {
    RawClient attacker(port_, Source(++n));
    ASSERT_TRUE(attacker.WaitConnected()) << c.what;
    attacker.Write(c.head);
    sent += attacker.Sent() + attacker.Flood([&] { return c.filler; }, 8 << 20, 5000);
    EXPECT_TRUE(attacker.WaitClosed(800)) << c.what;
  }
  // One byte at a time, never more than a tenth of the time allowed apart.
  RawClient slow(port_, Source(++n));
  ASSERT_TRUE(slow.WaitConnected());
  const qint64 slowBytes = slow.Flood([] { QTest::qWait(100); return QByteArray("X"); }, 1000, 3000);
  EXPECT_FALSE(slow.Connected());
  EXPECT_LT(slowBytes, 20);
  ExpectRecovered(sent);
}

// 150 connections from ten addresses trickle their heads: no more than 128 are held at once, a phone
// still loads the page and joins among them, and the deadline closes every one of them.
TEST_F(HostileClientTest, ACrowdOfSlowConnectionsIsCapped) {
  phones::Limits limits;
  limits.requestMs = 3000;
  Restart(limits);
  Mark();
  std::vector<std::unique_ptr<RawClient>> crowd;
  for (int i = 0; i < 150; ++i) {
    crowd.push_back(std::make_unique<RawClient>(port_, Source(100 + i % 10)));
    ASSERT_TRUE(crowd.back()->WaitConnected());
    crowd.back()->Write("GET / HTTP/1.1\r\n");
  }
  int most = 0;
  int loaded = 0;
  const QDeadlineTimer trickle(1500);
  while (!trickle.hasExpired()) {
    for (auto& client : crowd)
      if (client->Connected()) client->Write("X-" + QByteArray(40, 'a') + ": b\r\n");
    QTest::qWait(100);
    most = std::max(most, server_->AllConnections());
    if (loaded == 0) loaded = phones_testing::PageStatus(port_);
  }
  EXPECT_LE(most, 128);
  EXPECT_GE(most, 100);
  EXPECT_EQ(loaded, 200);
  auto phone = Joined("Jano");
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::none_of(crowd.begin(), crowd.end(), [](auto& c) { return c->Connected(); }); }, 5000));
  EXPECT_TRUE(phone->Open());
  qint64 sent = 0;
  for (auto& client : crowd) sent += client->Sent();
  crowd.clear();
  room_->Free(phone->token);
  phone.reset();
  ExpectRecovered(sent);
}

// Idle WebSockets from one address take at most 16 places; idle ones from eight addresses fill every
// place, yet a phone that lost its connection takes its seat back at once. The second such attack
// leaves the heap as the first did.
TEST_F(HostileClientTest, IdleSocketsNeverKeepAPhoneFromItsSeat) {
  QString token;
  {
    auto jano = Joined("Jano");
    token = jano->token;
  }
  ASSERT_TRUE(QTest::qWaitFor([this] { return server_->Connections() == 0; }, 5000));
  const auto attack = [&] {
    std::vector<std::unique_ptr<RawClient>> idle;
    int opened = 0;
    for (int address = 0; address < 8; ++address) {
      for (int i = 0; i < 17; ++i) {
        idle.push_back(std::make_unique<RawClient>(port_, Source(200 + address)));
        opened += idle.back()->WaitConnected() && idle.back()->Handshake() == 101;
      }
    }
    EXPECT_EQ(opened, 8 * 16);
    EXPECT_EQ(server_->AllConnections(), 128);
    Phone again(port_);
    EXPECT_TRUE(again.WaitOpen());
    again.Send({{"t", "resume"}, {"token", token}});
    EXPECT_EQ(again.Next("joined").value("token").toString(), token);
    EXPECT_EQ(server_->AllConnections(), 128);
    qint64 sent = 0;
    for (auto& client : idle) sent += client->Sent();
    return sent;
  };
  attack();
  ASSERT_TRUE(QTest::qWaitFor([this] { return server_->AllConnections() == 0; }, 5000));
  Mark();
  const qint64 sent = attack();
  room_->Free(token);
  ExpectRecovered(sent);
}

// A WebSocket without a seat is closed when its time is up, again after its seat is freed; one with a
// seat stays.
TEST_F(HostileClientTest, AWebSocketWithoutASeatIsClosed) {
  phones::Limits limits;
  limits.joinWaitMs = 500;
  Restart(limits);
  Phone idle(port_);
  auto jano = Joined("Jano");
  ASSERT_TRUE(idle.WaitOpen());
  EXPECT_TRUE(idle.WaitClosed(3000));
  EXPECT_EQ(idle.socket_.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
  EXPECT_TRUE(jano->Open());
  room_->Free(jano->token);
  EXPECT_FALSE(jano->Next("left").isEmpty());
  EXPECT_TRUE(jano->WaitClosed(3000));
}

// Pings come faster than messages may, or at any pace with nothing read: the connection closes, and
// what waits for the client stays within the write limit.
TEST_F(HostileClientTest, APingFloodThatReadsNothingIsClosed) {
  struct Case {
    const char* what;
    int messagesPerSecond;
  };
  const Case cases[] = {{"over the limit of a second", 20}, {"unread pongs", 1 << 30}};
  for (const Case& c : cases) {
    phones::Limits limits;
    limits.messagesPerSecond = c.messagesPerSecond;
    Restart(limits);
    const QByteArray pings = RawClient::Frame(9, QByteArray(125, 'p')).repeated(500);
    Mark();
    qint64 sent = 0;
    {
      RawClient attacker(port_, Source(5));
      ASSERT_TRUE(attacker.WaitConnected());
      ASSERT_EQ(attacker.Handshake(), 101);
      attacker.StopReading();
      sent = attacker.Flood([&] { return pings; }, 200000 * 131, 30000);
      EXPECT_TRUE(attacker.WaitClosed(5000)) << c.what << ", after " << sent << " bytes";
    }
    ExpectRecovered(sent);
  }
}

// Frames that break RFC 6455 close the connection with 1002 and never move: the unmasked move is
// what a browser could not have sent.
TEST_F(HostileClientTest, BrokenFramesCloseWithProtocolError) {
  struct Case {
    const char* what;
    QByteArray frame;
  };
  const QByteArray move = R"({"t":"tile","r":1,"c":1})";
  QByteArray reserved = RawClient::Frame(1, move);
  reserved[0] = char(reserved[0] | 0x40);
  const Case cases[] = {
      {"an unmasked move", RawClient::Frame(1, move, false)},
      {"an unmasked ping", RawClient::Frame(9, "p", false)},
      {"a reserved bit", reserved},
      {"an unknown opcode", RawClient::Frame(3, move)},
  };
  // The player alone in a game, on turn; each client takes its seat back and breaks the protocol.
  NewGameWithoutSeats();
  auto jano = Joined("Jano");
  Click(Main->Button5);
  ASSERT_EQ(Main->Label2->Caption(), "Jano");
  const QByteArray resume = R"({"t":"resume","token":")" + jano->token.toLatin1() + R"("})";
  jano.reset();
  Mark();
  qint64 sent = 0;
  int n = 0;
  for (const Case& c : cases) {
    RawClient player(port_, Source(++n));
    ASSERT_TRUE(player.WaitConnected());
    ASSERT_EQ(player.Handshake(), 101);
    player.Write(RawClient::Frame(1, resume));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Received().contains("joined"); }, 5000)) << c.what;
    player.Write(c.frame);
    const QByteArray closing = RawClient::Frame(8, QByteArray("\x03\xea", 2), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.Received().endsWith(closing); }, 5000)) << c.what;
    EXPECT_TRUE(player.WaitClosed()) << c.what;
    QTest::qWait(100);
    EXPECT_TRUE(kit::Visible(Tile(1, 1))) << c.what;
    sent += player.Sent();
  }
  ExpectRecovered(sent);
}

// A name that shows like a player's is that player's: composed or not, with characters that show
// nothing or turn the direction, in any case. Names are cleaned before they are kept.
TEST_F(HostileClientTest, NamesThatLookTakenAreRefused) {
  phones::Limits limits;
  limits.joinsPerMinute = 1000;
  Restart(limits);
  AddPlayer("Anna");
  auto jan = Joined("Ján");
  auto boris = Joined("Boris");
  Mark();
  struct Case {
    QString name;
    QString answer;  // the error, or the name as kept
  };
  const Case cases[] = {
      {"Ja\u0301n", "Toto meno už hrá."},
      {"JÁN", "Toto meno už hrá."},
      {"Anna\u200B", "Toto meno už hrá."},
      {"\u202EannA", "Toto meno už hrá."},
      {"\u2066Boris\u2069", "Toto meno už hrá."},
      {"Bo\u00ADris\uFE0F", "Toto meno už hrá."},
      {"\u3000Anna\u2800", "Toto meno už hrá."},
      {"\u3164", "Napíš svoje meno."},
      {"\u200B\u00A0\u115F\u034F", "Napíš svoje meno."},
      {QString(31, u'a'), "Meno môže mať najviac 30 znakov."},
      {"  Zu\u200Bzana\u3000", "Zuzana"},
      {QString("e\u0301").repeated(30), QString(30, QChar(0x00E9))},
  };
  Phone phone(port_);
  ASSERT_TRUE(phone.WaitOpen());
  for (const Case& c : cases) {
    const QJsonObject answer = phone.Join(room_->Code(), c.name);
    const QString& expected = c.answer;
    if (answer.value("t") == "joined") {
      EXPECT_EQ(room_->Find(answer.value("token").toString())->name, expected);
      room_->Free(answer.value("token").toString());
      phone.Skip();
    } else {
      EXPECT_EQ(answer.value("text").toString(), expected) << c.name.toStdString();
    }
  }
  EXPECT_EQ(Players(), QStringList({"Anna", "Ján", "Boris"}));
  phone.socket_.close();
  jan.reset();
  boris.reset();
  ExpectRecovered(0);
}

// Pongs and empty continuation frames cost a client nothing to send and count as messages do: twenty
// in a second are heard, one more closes the connection.
TEST_F(PhonesTest, PongsAndEmptyFragmentsCountAsMessages) {
  QByteArray start = RawClient::Frame(1, "{");
  start[0] = char(0x01);  // a text message that goes on
  QByteArray empty = RawClient::Frame(0, {});
  empty[0] = char(0x00);  // a continuation that does not end it
  struct Case {
    const char* what;
    QByteArray first;
    QByteArray frame;
  };
  const Case cases[] = {{"pongs", {}, RawClient::Frame(10, {})}, {"empty continuation frames", start, empty}};
  const QByteArray tooMany = RawClient::Frame(8, "\x03\xf0" + QStringLiteral("Príliš veľa správ.").toUtf8(), false);
  int n = 0;
  for (const Case& c : cases) {
    for (const int count : {20, 21}) {
      SCOPED_TRACE(std::to_string(count) + " " + c.what);
      RawClient client(port_, Source(++n));
      ASSERT_TRUE(client.WaitConnected());
      ASSERT_EQ(client.Handshake(), 101);
      client.Write(c.first + c.frame.repeated(count));
      if (count == 20) {
        QTest::qWait(300);
        EXPECT_TRUE(client.Connected());
      } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.Received().endsWith(tooMany); }, 5000));
        EXPECT_TRUE(client.WaitClosed());
      }
    }
  }
}

// Join attempts are remembered per address only while they count: a crowd of addresses that tried
// once leaves nothing behind, and an address refused stays refused, and remembered, for its minute.
TEST_F(PhonesTest, TheJoinTableForgetsWhatNoLongerCounts) {
  phones::Limits limits;
  limits.joinsPerMinute = 2;
  limits.joinWindowMs = 1500;
  limits.pingMs = 100;
  Restart(limits);
  const auto join = [&](RawClient& client, const QString& code) {
    client.Write(RawClient::Frame(1, R"({"t":"join","meno":"Jano","kod":")" + code.toLatin1() + "\"}"));
  };
  const QString wrong = room_->Code() == "0000" ? "0001" : "0000";
  for (int i = 1; i <= 20; ++i) {
    RawClient guesser(port_, Source(i));
    ASSERT_TRUE(guesser.WaitConnected());
    ASSERT_EQ(guesser.Handshake(), 101);
    join(guesser, wrong);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guesser.Received().contains("Nesprávny kód"); }, 5000));
  }
  EXPECT_GE(server_->JoinAddresses(), 10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_->JoinAddresses() == 0; }, 5000));

  RawClient refused(port_, Source(21));
  ASSERT_TRUE(refused.WaitConnected());
  ASSERT_EQ(refused.Handshake(), 101);
  for (int i = 0; i < 3; ++i) join(refused, wrong);
  ASSERT_TRUE(QTest::qWaitFor([&] { return refused.Received().contains("Príliš veľa pokusov"); }, 5000));
  QTest::qWait(limits.joinWindowMs / 2);
  EXPECT_EQ(server_->JoinAddresses(), 1);
  join(refused, room_->Code());
  QTest::qWait(300);
  EXPECT_FALSE(refused.Received().contains("joined")) << "a refusal pruned before its time";
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_->JoinAddresses() == 0; }, 5000));
  join(refused, room_->Code());
  EXPECT_TRUE(QTest::qWaitFor([&] { return refused.Received().contains("joined"); }, 5000));
}

// Phones turned off while the client of a WebSocket opened a moment ago reads nothing: the close waits
// behind unread pongs, so the socket outlives the gate past the request deadline that the gate set,
// and nothing of the gate may run then (AddressSanitizer watches). A head still coming goes with it.
TEST_F(PhonesTest, TurningOffWithAFreshConnectionLeavesNothingRunning) {
  phones::Limits limits;
  limits.requestMs = 3000;  // after the flood, before the close's grace of 2 s is over
  limits.messagesPerSecond = 1 << 30;
  limits.maxPendingWriteBytes = 64 << 20;
  Restart(limits);
  RawClient fresh(port_, Source(1));
  ASSERT_TRUE(fresh.WaitConnected());
  ASSERT_EQ(fresh.Handshake(), 101);
  fresh.StopReading();
  // Pongs pile up unread on the server's side, so its close frame waits behind them.
  const QByteArray pings = RawClient::Frame(9, QByteArray(125, 'p')).repeated(100);
  fresh.Flood([&] { return pings; }, 64 << 20, 2000);
  RawClient slow(port_, Source(2));
  ASSERT_TRUE(slow.WaitConnected());
  slow.Write("GET / HTTP/1.1\r\n");
  server_->Stop();
  EXPECT_TRUE(slow.WaitClosed(1000));
  // Past the deadline, while the close still waits behind the pongs.
  QTest::qWait(limits.requestMs);
  fresh.socket_.setReadBufferSize(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !fresh.Received().isEmpty() && !fresh.Connected(); }, 5000));
  port_ = server_->Start(QHostAddress::LocalHost, 0, 0);
  ASSERT_NE(port_, 0);
  EXPECT_TRUE(Joined("Jano")->Open());
}

}  // namespace
