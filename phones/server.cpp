/*
 * Serves the phones' page and carries their WebSocket connections to the Room. A ConnectionGate
 * listens on the first free port of a range; plain requests reach a PageServer that answers from a
 * fixed table of resources and closes, and upgrade requests reach Upgrade, which checks path and
 * origin before wrapping the socket. Each Connection holds its seat token, its recent message
 * times and a join timer; counted messages join or resume a seat or become the Room's moves. Room
 * signals go back out as messages to connections holding a token, and a periodic ping marks silent
 * seats away.
 */
#include "phones/server.h"

#include <QAbstractHttpServer>
#include <QDeadlineTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "phones/room.h"
#include "phones/wire/connection_gate.h"
#include "phones/wire/request_head.h"
#include "phones/wire/web_socket.h"

namespace phones {
namespace {

// Milliseconds on the monotonic clock; only differences are used, for the message and join windows
// and the join blocks.
qint64 Now() { return QDeadlineTimer::current().deadline(); }

// The page's files by their paths: nothing a request says ever reaches the file system.
struct PageFile {
  const char* path;
  const char* resource;
  const char* type;
};
// Matched by exact path equality; a path not listed here, or whose resource fails to open, falls
// through to 404.
constexpr PageFile kFiles[] = {
    {"/", ":/phones/page/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/phones/page/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/phones/page/style.css", "text/css; charset=utf-8"},
};

// Qt's HTTP server sees only the plain requests that the gate let through, each on a connection of its
// own: the answer is the last thing the connection carries.
class PageServer : public QAbstractHttpServer {
public:
  PageServer(Server* server) : QAbstractHttpServer(server), server_(server) {}

protected:
  // Returning true marks the request as handled, so missingHandler is not also called for it.
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    server_->Respond(request, socket);
    socket->disconnectFromHost();
    return true;
  }
  void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override { socket->disconnectFromHost(); }

private:
  Server* server_;
};

// A responder of the protected maker; the server answers through it.
class Responder : public QAbstractHttpServer {
public:
  // makeResponder is a protected static of QAbstractHttpServer; this subclass is used here only to
  // reach it.
  static QHttpServerResponder Make(const QHttpServerRequest& request, QTcpSocket* socket) {
    return makeResponder(request, socket);
  }
};

QByteArray Message(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QByteArray Error(const QString& text) { return Message({{QStringLiteral("t"), QStringLiteral("error")}, {QStringLiteral("text"), text}}); }

QByteArray SecurityHeaders(const QTcpSocket* socket) {
  const QByteArray self = "ws://" + socket->localAddress().toString().toLatin1() + ':' + QByteArray::number(socket->localPort());
  return "Content-Security-Policy: default-src 'self'; connect-src 'self' " + self +
         "\r\nX-Content-Type-Options: nosniff\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n";
}

// A refused WebSocket upgrade: the answer goes out, then the connection closes, before any frame.
void Refuse(QTcpSocket* socket, const QByteArray& status) {
  const QByteArray body = "Zakázané.\n";
  socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n" + SecurityHeaders(socket) + "Connection: close\r\n\r\n" + body);
  // disconnectFromHost waits for the written answer to leave before closing.
  socket->disconnectFromHost();
}

}  // namespace

// The ping timer starts only in Start; Refused sends the state again to the seat whose move the
// game refused.
Server::Server(Room* room, Limits limits, QObject* parent) : QObject(parent), room_(room), limits_(limits) {
  ping_ = new QTimer(this);
  ping_->setInterval(limits_.pingMs);
  connect(ping_, &QTimer::timeout, this, &Server::Ping);
  connect(room_, &Room::Changed, this, &Server::Broadcast);
  connect(room_, &Room::EntriesChanged, this, [this] { BroadcastMessage(room_->EntriesMessage()); });
  connect(room_, &Room::ModalChanged, this, [this] { BroadcastMessage(room_->ModalMessage()); });
  connect(room_, &Room::Refused, this, &Server::SendStateToSeat);
  connect(room_, &Room::SeatFreed, this, &Server::SeatFreed);
}

Server::~Server() { Stop(); }

// Returns the port already bound when started, else the first port from first to last that
// listens, or 0 when none does: with 8080 busy, a range 8080 to 8090 gives 8081.
quint16 Server::Start(const QHostAddress& address, quint16 first, quint16 last) {
  if (http_) return port_;
  auto* gate = new ConnectionGate(limits_, this);
  // The counter is wider than a port, so a range ending at 65535 still ends instead of wrapping
  // back to zero.
  for (quint32 port = first; port <= last && !gate->isListening(); ++port) gate->listen(address, quint16(port));
  if (!gate->isListening()) {
    delete gate;
    return 0;
  }
  port_ = gate->serverPort();
  connect(gate, &ConnectionGate::UpgradeRequested, this, &Server::Upgrade);
  http_ = new PageServer(this);
  http_->bind(gate);
  gate_ = gate;
  ping_->start();
  return port_;
}

// Release cuts each socket's signals to this server first, so no Disconnected handler calls Drop
// and changes the list while it is walked; the list is emptied after the loop. 1001 is the
// WebSocket code for going away.
void Server::Stop() {
  ping_->stop();
  for (Connection& connection : connections_) {
    connection.socket->Close(1001);
    Release(connection.socket);
  }
  connections_.clear();
  delete http_;
  http_ = nullptr;
  gate_ = nullptr;
  port_ = 0;
}

int Server::AllConnections() const { return gate_ ? gate_->Count() : 0; }

void Server::Respond(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = Responder::Make(request, socket);
  const auto send = [&](QHttpServerResponder::StatusCode status, const QByteArray& type, const QByteArray& body,
                        bool allowGet = false) {
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    for (const QByteArray& line : SecurityHeaders(socket).trimmed().split('\n')) {
      const qsizetype colon = line.indexOf(':');
      responder.writeHeader(line.left(colon), line.mid(colon + 1).trimmed());
    }
    if (allowGet) responder.writeHeader("Allow", "GET");
    responder.writeHeader("Connection", "close");
    responder.writeBody(body);
  };
  // A request still asking for an upgrade was not taken as a WebSocket by the gate; it gets 403
  // instead of a page.
  if (!request.value("upgrade").isEmpty()) {
    send(QHttpServerResponder::StatusCode::Forbidden, "text/plain; charset=utf-8", "Zakázané.\n");
    return;
  }
  if (request.method() != QHttpServerRequest::Method::Get) {
    send(QHttpServerResponder::StatusCode::MethodNotAllowed, "text/plain; charset=utf-8", "Len GET.\n", true);
    return;
  }
  const QString path = request.url().path();
  for (const PageFile& file : kFiles) {
    if (path != QLatin1String(file.path)) continue;
    // A Qt resource path from the table, never one built from the request.
    QFile resource(QString::fromLatin1(file.resource));
    if (resource.open(QIODevice::ReadOnly)) {
      send(QHttpServerResponder::StatusCode::Ok, file.type, resource.readAll());
      return;
    }
  }
  send(QHttpServerResponder::StatusCode::NotFound, "text/plain; charset=utf-8", "Nenájdené.\n");
}

void Server::Upgrade(QTcpSocket* socket, const RequestHead& head) {
  // A malformed handshake gets 400; a well-formed one on the wrong path or from a foreign origin
  // gets 403; only then is a WebSocket made.
  if (!WebSocket::Handshake(head)) return Refuse(socket, "400 Bad Request");
  if (head.Path() != "/ws" || !OriginAllowed(QString::fromLatin1(head.Value("origin")))) return Refuse(socket, "403 Forbidden");
  auto* webSocket = new WebSocket(socket, head, limits_.maxMessageBytes, limits_.maxPendingWriteBytes, this);
  gate_->SetWebSocket(socket);
  auto* joinWait = new QTimer(webSocket);
  joinWait->setSingleShot(true);
  joinWait->setInterval(limits_.joinWaitMs);
  connections_.push_back(Connection{webSocket, {}, {}, joinWait});
  // A connection without a seat holds a place that a phone may need.
  connect(joinWait, &QTimer::timeout, this, [this, webSocket] {
    webSocket->Close(1008, "Bez miesta.");
    Drop(webSocket);
  });
  joinWait->start();
  connect(webSocket, &WebSocket::TextReceived, this, [this, webSocket](const QString& text) { Received(webSocket, text); });
  // 1003 is the WebSocket close code for data of a type not accepted; only text is taken here.
  connect(webSocket, &WebSocket::BinaryReceived, this, [this, webSocket] {
    webSocket->Close(1003);
    Drop(webSocket);
  });
  // Pings and empty fragments count toward the message rate as text does; a counted pong also
  // marks its seat seen.
  connect(webSocket, &WebSocket::PingReceived, this, [this, webSocket] { Counted(webSocket); });
  connect(webSocket, &WebSocket::EmptyFragmentReceived, this, [this, webSocket] { Counted(webSocket); });
  connect(webSocket, &WebSocket::PongReceived, this, [this, webSocket] {
    if (!Counted(webSocket)) return;
    if (Connection* connection = Find(webSocket)) room_->Seen(connection->token);
  });
  connect(webSocket, &WebSocket::Disconnected, this, [this, webSocket] { Drop(webSocket); });
}

bool Server::OriginAllowed(const QString& origin) const {
  // Only the page this server gave out may talk to it: a page of any other site, or of a name that
  // merely resolves here, is not one of this computer's addresses.
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
    if (origin == QStringLiteral("http://%1:%2").arg(address.toString()).arg(port_)) return true;
  }
  return false;
}

// The pointer is into the list's storage and goes stale when an entry is added or removed, so
// callers find again after anything that may emit.
Server::Connection* Server::Find(WebSocket* socket) {
  const auto it = std::find_if(connections_.begin(), connections_.end(), [&](const Connection& c) { return c.socket == socket; });
  return it == connections_.end() ? nullptr : &*it;
}

// Dropping twice does nothing: the second call finds no entry.
void Server::Drop(WebSocket* socket) {
  const Connection* connection = Find(socket);
  if (!connection) return;
  connections_.erase(connections_.begin() + (connection - connections_.data()));
  Release(socket);
}

void Server::Release(WebSocket* socket) {
  // Cuts every connection from the socket to this server, so no later frame or Disconnected
  // reaches Received or Drop.
  socket->disconnect(this);
  // A closing socket goes once its close frame is out; the socket itself bounds how long that takes.
  if (socket->Socket()->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
  else connect(socket, &WebSocket::Disconnected, socket, &QObject::deleteLater);
}

// A one-second sliding window: times are pushed in order and old ones cut from the front. With
// messagesPerSecond at 20, the 21st message within 1000 ms closes with 1008. False means the
// connection is gone and the caller must stop.
bool Server::Counted(WebSocket* socket) {
  Connection* connection = Find(socket);
  if (!connection) return false;
  const qint64 now = Now();
  auto& recent = connection->recent;
  recent.erase(recent.begin(), std::find_if(recent.begin(), recent.end(), [&](qint64 t) { return now - t < 1000; }));
  recent.push_back(now);
  if (int(recent.size()) <= limits_.messagesPerSecond) return true;
  socket->Close(1008, "Príliš veľa správ.");
  Drop(socket);
  return false;
}

// An empty token restarts the join timer, so a connection that lost its seat has joinWaitMs to
// take one again.
void Server::SetToken(Connection& connection, const QString& token) {
  connection.token = token;
  gate_->SetJoined(connection.socket->Socket(), !token.isEmpty());
  if (token.isEmpty()) connection.joinWait->start();
  else connection.joinWait->stop();
}

void Server::Received(WebSocket* socket, const QString& text) {
  if (!Counted(socket)) return;
  Connection* connection = Find(socket);
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) {
    socket->SendText(Error(QStringLiteral("Neplatná správa.")));
    return;
  }
  const QJsonObject message = document.object();
  const QString type = message.value(QStringLiteral("t")).toString();
  // Join and resume come before the seat check, being the only messages a seatless connection may
  // send.
  if (type == QStringLiteral("join")) return Join(*connection, message);
  if (type == QStringLiteral("resume")) return Resume(*connection, message);
  // The token can outlive its seat once the room freed it; the phone is told to leave and its join
  // timer runs again.
  if (connection->token.isEmpty() || !room_->Find(connection->token)) {
    SetToken(*connection, {});
    socket->SendText(Message({{QStringLiteral("t"), QStringLiteral("left")}}));
    return;
  }
  room_->Seen(connection->token);
  room_->Act(connection->token, message);
}

// Counts attempts per address over joinWindowMs; the attempt past joinsPerMinute blocks the
// address for a whole window and forgets its times. With 5 per 60000 ms, the sixth attempt in a
// minute is refused and the next is possible 60 s later.
bool Server::JoinAllowed(const QString& address) {
  const qint64 now = Now();
  Attempts& attempts = joins_[address];
  if (now < attempts.blockedUntil) return false;
  auto& times = attempts.times;
  const auto counts = [&](qint64 t) { return now - t < limits_.joinWindowMs; };
  times.erase(times.begin(), std::find_if(times.begin(), times.end(), counts));
  times.push_back(now);
  if (int(times.size()) <= limits_.joinsPerMinute) return true;
  attempts.blockedUntil = now + limits_.joinWindowMs;
  times.clear();
  return false;
}

// Runs on each ping; keeps only addresses still blocked or with an attempt inside the window, so
// the map does not grow with every address seen.
void Server::PruneJoins() {
  const qint64 now = Now();
  joins_.removeIf([&](const auto& item) {
    const Attempts& attempts = item.value();
    const bool counting = !attempts.times.empty() && now - attempts.times.back() < limits_.joinWindowMs;
    return now >= attempts.blockedUntil && !counting;
  });
}

void Server::Join(Connection& connection, const QJsonObject& message) {
  WebSocket* socket = connection.socket;
  // A connection already seated gets the state again instead of a second seat, and uses up no
  // attempt.
  if (!connection.token.isEmpty() && room_->Find(connection.token)) return SendState(connection);
  // Counted before the room sees the code, so right and wrong codes alike use up attempts.
  if (!JoinAllowed(socket->PeerAddress().toString())) {
    socket->SendText(Error(QStringLiteral("Príliš veľa pokusov. Skús to znova o minútu.")));
    return;
  }
  const Room::Joined joined =
      room_->Join(message.value(QStringLiteral("kod")).toString(), message.value(QStringLiteral("meno")).toString());
  if (joined.token.isEmpty()) {
    socket->SendText(Error(joined.error));
    return;
  }
  // The room may have emitted on the way; find the connection again rather than trust the reference.
  Connection* again = Find(socket);
  if (!again) return;
  SetToken(*again, joined.token);
  // The same four messages in the same order as a resumed seat gets.
  socket->SendText(Message({{QStringLiteral("t"), QStringLiteral("joined")}, {QStringLiteral("token"), joined.token}}));
  socket->SendText(room_->EntriesMessage());
  socket->SendText(room_->ModalMessage());
  SendState(*again);
}

void Server::Resume(Connection& connection, const QJsonObject& message) {
  WebSocket* socket = connection.socket;
  const QString token = message.value(QStringLiteral("token")).toString();
  // Only the count matters here: a blocked address is still just told left, and the block falls on
  // its later joins.
  if (!room_->Resume(token)) {
    // A wrong token is one more guess; guesses are limited as joins are.
    JoinAllowed(socket->PeerAddress().toString());
    socket->SendText(Message({{QStringLiteral("t"), QStringLiteral("left")}}));
    return;
  }
  // The seat's own token always takes it back, whatever this address tried before.
  SetToken(connection, token);
  room_->Seen(token);
  socket->SendText(Message({{QStringLiteral("t"), QStringLiteral("joined")}, {QStringLiteral("token"), token}}));
  socket->SendText(room_->EntriesMessage());
  socket->SendText(room_->ModalMessage());
  SendState(connection);
}

void Server::BroadcastMessage(const QByteArray& message) {
  for (Connection& connection : connections_)
    if (!connection.token.isEmpty()) connection.socket->SendText(message);
}

// Both parts are compact JSON objects pasted into the envelope; SeatState is null for a token the
// room no longer has.
void Server::SendState(Connection& connection) {
  connection.socket->SendText("{\"t\":\"state\",\"game\":" + room_->GameState() +
                              ",\"me\":" + room_->SeatState(connection.token) + '}');
}

void Server::SendStateToSeat(const QString& token) {
  for (Connection& connection : connections_)
    if (connection.token == token) SendState(connection);
}

// The room makes GameState's game part once per game state; only SeatState is built per
// connection.
void Server::Broadcast() {
  for (Connection& connection : connections_)
    if (!connection.token.isEmpty()) SendState(connection);
}

void Server::SeatFreed(const QString& token) {
  // Every connection holding the token is freed, not only the first, and each restarts its join
  // timer.
  for (Connection& connection : connections_) {
    if (connection.token != token) continue;
    SetToken(connection, {});
    connection.socket->SendText(Message({{QStringLiteral("t"), QStringLiteral("left")}}));
  }
}

// Runs every pingMs once started; marking away and pruning joins ride the same timer.
void Server::Ping() {
  for (Connection& connection : connections_) connection.socket->Ping();
  room_->MarkAway(limits_.awayMs);
  PruneJoins();
}

}  // namespace phones
