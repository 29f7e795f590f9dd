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
#include <QWebSocket>
#include <algorithm>

#include "phones/room.h"

namespace phones {
namespace {

qint64 Now() { return QDeadlineTimer::current().deadline(); }

// The page's files by their paths: nothing a request says ever reaches the file system.
struct PageFile {
  const char* path;
  const char* resource;
  const char* type;
};
constexpr PageFile kFiles[] = {
    {"/", ":/phones/page/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/phones/page/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/phones/page/style.css", "text/css; charset=utf-8"},
};

class PageServer : public QAbstractHttpServer {
public:
  PageServer(Server* server) : QAbstractHttpServer(server), server_(server) {}

protected:
  // For a WebSocket upgrade the answer is whether Qt may take the socket: a refused one gets
  // missingHandler's answer and is closed, before any WebSocket message.
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    if (WebSocketUpgrade(request)) return server_->UpgradeAllowed(request);
    server_->Respond(request, socket);
    return true;
  }
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    server_->Respond(request, socket);
  }

private:
  static bool WebSocketUpgrade(const QHttpServerRequest& request) {
    return request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
  }

  Server* server_;
};

// A responder of the protected maker; the server answers through it.
class Responder : public QAbstractHttpServer {
public:
  static QHttpServerResponder Make(const QHttpServerRequest& request, QTcpSocket* socket) {
    return makeResponder(request, socket);
  }
};

QString Message(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

QString Error(const QString& text) { return Message({{QStringLiteral("t"), QStringLiteral("error")}, {QStringLiteral("text"), text}}); }

}  // namespace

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

quint16 Server::Start(const QHostAddress& address, quint16 first, quint16 last) {
  if (http_) return port_;
  auto* http = new PageServer(this);
  connect(http, &QAbstractHttpServer::newWebSocketConnection, this, &Server::TakeWebSockets);
  for (quint32 port = first; port <= last && port_ == 0; ++port) port_ = http->listen(address, quint16(port));
  if (port_ == 0) {
    delete http;
    return 0;
  }
  http_ = http;
  ping_->start();
  return port_;
}

void Server::Stop() {
  ping_->stop();
  for (Connection& connection : connections_) {
    connection.socket->disconnect(this);
    connection.socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    connection.socket->deleteLater();
  }
  connections_.clear();
  delete http_;
  http_ = nullptr;
  port_ = 0;
}

void Server::Respond(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = Responder::Make(request, socket);
  const QByteArray self = "ws://" + socket->localAddress().toString().toLatin1() + ':' + QByteArray::number(socket->localPort());
  const auto send = [&](QHttpServerResponder::StatusCode status, const QByteArray& type, const QByteArray& body,
                        bool allowGet = false) {
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeHeader("Content-Security-Policy", "default-src 'self'; connect-src 'self' " + self);
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    if (allowGet) responder.writeHeader("Allow", "GET");
    responder.writeBody(body);
  };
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
    QFile resource(QString::fromLatin1(file.resource));
    if (resource.open(QIODevice::ReadOnly)) {
      send(QHttpServerResponder::StatusCode::Ok, file.type, resource.readAll());
      return;
    }
  }
  send(QHttpServerResponder::StatusCode::NotFound, "text/plain; charset=utf-8", "Nenájdené.\n");
}

bool Server::UpgradeAllowed(const QHttpServerRequest& request) const {
  return request.url().path() == QStringLiteral("/ws") && int(connections_.size()) < limits_.maxConnections &&
         OriginAllowed(QString::fromLatin1(request.value("origin")));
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

void Server::TakeWebSockets() {
  while (http_ && http_->hasPendingWebSocketConnections()) {
    QWebSocket* socket = http_->nextPendingWebSocketConnection().release();
    socket->setParent(this);
    socket->setMaxAllowedIncomingMessageSize(quint64(limits_.maxMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(limits_.maxMessageBytes));
    connections_.push_back(Connection{socket, {}, {}});
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) { Received(socket, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
      socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
      Drop(socket);
    });
    connect(socket, &QWebSocket::pong, this, [this, socket] {
      if (Connection* connection = Find(socket)) room_->Seen(connection->token);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { Drop(socket); });
  }
}

Server::Connection* Server::Find(QWebSocket* socket) {
  const auto it = std::find_if(connections_.begin(), connections_.end(), [&](const Connection& c) { return c.socket == socket; });
  return it == connections_.end() ? nullptr : &*it;
}

void Server::Drop(QWebSocket* socket) {
  const Connection* connection = Find(socket);
  if (!connection) return;
  connections_.erase(connections_.begin() + (connection - connections_.data()));
  socket->disconnect(this);
  socket->deleteLater();
}

void Server::Received(QWebSocket* socket, const QString& text) {
  Connection* connection = Find(socket);
  if (!connection) return;
  const qint64 now = Now();
  auto& recent = connection->recent;
  recent.erase(recent.begin(), std::find_if(recent.begin(), recent.end(), [&](qint64 t) { return now - t < 1000; }));
  recent.push_back(now);
  if (int(recent.size()) > limits_.messagesPerSecond) {
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Príliš veľa správ."));
    Drop(socket);
    return;
  }
  if (text.toUtf8().size() > limits_.maxMessageBytes) {
    socket->close(QWebSocketProtocol::CloseCodeTooMuchData);
    Drop(socket);
    return;
  }
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) {
    socket->sendTextMessage(Error(QStringLiteral("Neplatná správa.")));
    return;
  }
  const QJsonObject message = document.object();
  const QString type = message.value(QStringLiteral("t")).toString();
  if (type == QStringLiteral("join")) return Join(*connection, message);
  if (type == QStringLiteral("resume")) return Resume(*connection, message);
  if (connection->token.isEmpty() || !room_->Find(connection->token)) {
    connection->token.clear();
    socket->sendTextMessage(Message({{QStringLiteral("t"), QStringLiteral("left")}}));
    return;
  }
  room_->Seen(connection->token);
  room_->Act(connection->token, message);
}

bool Server::JoinAllowed(const QString& address) {
  const qint64 now = Now();
  Attempts& attempts = joins_[address];
  if (now < attempts.blockedUntil) return false;
  auto& times = attempts.times;
  times.erase(times.begin(), std::find_if(times.begin(), times.end(), [&](qint64 t) { return now - t < 60000; }));
  times.push_back(now);
  if (int(times.size()) <= limits_.joinsPerMinute) return true;
  attempts.blockedUntil = now + 60000;
  times.clear();
  return false;
}

void Server::Join(Connection& connection, const QJsonObject& message) {
  QWebSocket* socket = connection.socket;
  if (!connection.token.isEmpty() && room_->Find(connection.token)) return SendState(connection);
  if (!JoinAllowed(socket->peerAddress().toString())) {
    socket->sendTextMessage(Error(QStringLiteral("Príliš veľa pokusov. Skús to znova o minútu.")));
    return;
  }
  const Room::Joined joined =
      room_->Join(message.value(QStringLiteral("kod")).toString(), message.value(QStringLiteral("meno")).toString());
  if (joined.token.isEmpty()) {
    socket->sendTextMessage(Error(joined.error));
    return;
  }
  // The room may have emitted on the way; find the connection again rather than trust the reference.
  Connection* again = Find(socket);
  if (!again) return;
  again->token = joined.token;
  socket->sendTextMessage(Message({{QStringLiteral("t"), QStringLiteral("joined")}, {QStringLiteral("token"), joined.token}}));
  socket->sendTextMessage(QString::fromUtf8(room_->EntriesMessage()));
  socket->sendTextMessage(QString::fromUtf8(room_->ModalMessage()));
  SendState(*again);
}

void Server::Resume(Connection& connection, const QJsonObject& message) {
  QWebSocket* socket = connection.socket;
  const QString token = message.value(QStringLiteral("token")).toString();
  if (token.isEmpty() || !room_->Find(token)) {
    // A wrong token is one more guess; guesses are limited as joins are.
    JoinAllowed(socket->peerAddress().toString());
    socket->sendTextMessage(Message({{QStringLiteral("t"), QStringLiteral("left")}}));
    return;
  }
  connection.token = token;
  room_->Seen(token);
  socket->sendTextMessage(Message({{QStringLiteral("t"), QStringLiteral("joined")}, {QStringLiteral("token"), token}}));
  socket->sendTextMessage(QString::fromUtf8(room_->EntriesMessage()));
  socket->sendTextMessage(QString::fromUtf8(room_->ModalMessage()));
  SendState(connection);
}

void Server::BroadcastMessage(const QByteArray& message) {
  for (Connection& connection : connections_)
    if (!connection.token.isEmpty()) connection.socket->sendTextMessage(QString::fromUtf8(message));
}

void Server::SendState(Connection& connection, const QByteArray& game) {
  // The game's part is the same for every phone: made once per change, not once per phone.
  const QByteArray state = "{\"t\":\"state\",\"game\":" + (game.isEmpty() ? room_->GameState() : game) +
                           ",\"me\":" + room_->SeatState(connection.token) + '}';
  connection.socket->sendTextMessage(QString::fromUtf8(state));
}

void Server::SendStateToSeat(const QString& token) {
  for (Connection& connection : connections_)
    if (connection.token == token) SendState(connection);
}

void Server::Broadcast() {
  const QByteArray game = room_->GameState();
  for (Connection& connection : connections_)
    if (!connection.token.isEmpty()) SendState(connection, game);
}

void Server::SeatFreed(const QString& token) {
  for (Connection& connection : connections_) {
    if (connection.token != token) continue;
    connection.token.clear();
    connection.socket->sendTextMessage(Message({{QStringLiteral("t"), QStringLiteral("left")}}));
  }
}

void Server::Ping() {
  for (Connection& connection : connections_) connection.socket->ping();
  room_->MarkAway(limits_.awayMs);
}

}  // namespace phones
