#include "phones/wire/connection_gate.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "phones/wire/request_head.h"

namespace phones {
namespace {

// A short answer, after which the connection closes.
void Answer(QTcpSocket* socket, const QByteArray& status) {
  socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  socket->disconnectFromHost();
}

}  // namespace

ConnectionGate::ConnectionGate(const Limits& limits, QObject* parent) : QTcpServer(parent), limits_(limits) {}

ConnectionGate::~ConnectionGate() {
  // The sockets left are destroyed with the gate or after it; none may call back into it.
  for (const Entry& entry : entries_) entry.socket->disconnect(this);
}

ConnectionGate::Entry* ConnectionGate::Find(const QObject* key) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  return it == entries_.end() ? nullptr : &*it;
}

int ConnectionGate::CountFrom(const QHostAddress& address) const {
  return int(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.address == address; }));
}

void ConnectionGate::SetWebSocket(QTcpSocket* socket) {
  if (Entry* entry = Find(socket)) {
    entry->stage = Stage::WebSocket;
    entry->deadline->stop();
  }
}

void ConnectionGate::SetJoined(QTcpSocket* socket, bool joined) {
  if (Entry* entry = Find(socket)) entry->joined = joined;
}

bool ConnectionGate::MakeRoom() {
  const auto oldest = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.joined; });
  if (oldest == entries_.end()) return false;
  QTcpSocket* socket = oldest->socket;
  const QObject* key = oldest->key;
  socket->abort();
  Forget(key);
  return true;
}

void ConnectionGate::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    return;
  }
  const QHostAddress address = socket->peerAddress();
  if (CountFrom(address) >= limits_.maxPerAddress || (Count() >= limits_.maxConnections && !MakeRoom())) {
    socket->abort();
    delete socket;
    return;
  }
  QObject* key = socket;
  auto* deadline = new QTimer(this);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, this, [this, key] { Expire(key); });
  deadline->start(limits_.requestMs);
  entries_.push_back(Entry{key, socket, address, deadline});
  // Nothing unread beyond a whole head is ever kept, here or, later, in the HTTP server's copy.
  socket->setReadBufferSize(limits_.maxRequestBytes);
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadHead(socket); });
  connect(socket, &QTcpSocket::disconnected, this, [this, key] { Gone(key); });
  connect(socket, &QObject::destroyed, this, [this, key] { Forget(key); });
  if (socket->bytesAvailable() > 0) ReadHead(socket);
}

void ConnectionGate::ReadHead(QTcpSocket* socket) {
  Entry* entry = Find(socket);
  if (!entry || entry->stage != Stage::Head) return;
  const QByteArray received = socket->peek(socket->bytesAvailable());
  const qsizetype end = HeadEnd(received);
  if (end < 0) {
    // The buffer holds no more than the limit: full without a head's end is too long a head.
    if (received.size() >= limits_.maxRequestBytes) socket->abort();
    return;
  }
  const std::optional<RequestHead> head = ParseHead(QByteArrayView(received).first(end));
  if (!head) {
    entry->stage = Stage::Upgrade;  // answered here, closed here
    return Answer(socket, "400 Bad Request");
  }
  if (head->AnnouncesBody()) {
    entry->stage = Stage::Upgrade;
    return Answer(socket, "413 Content Too Large");
  }
  disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
  if (head->WebSocketUpgrade()) {
    entry->stage = Stage::Upgrade;
    socket->skip(end);
    emit UpgradeRequested(socket, *head);
    return;
  }
  // The HTTP server reads the head again, from the socket's buffer, and answers at once; a head that its
  // parser refuses (a method it does not know) it would leave open until the deadline.
  entry->stage = Stage::Http;
  const QObject* key = entry->key;
  addPendingConnection(socket);
  emit newConnection();
  emit socket->readyRead();
  if (socket->state() != QAbstractSocket::ConnectedState) return;
  Forget(key);
  socket->abort();
  socket->deleteLater();
}

void ConnectionGate::Expire(QObject* key) {
  Entry* entry = Find(key);
  if (entry && entry->stage != Stage::WebSocket) entry->socket->abort();
}

void ConnectionGate::Gone(QObject* key) {
  Entry* entry = Find(key);
  if (!entry) return;
  // Sockets that the HTTP server or a WebSocket took are deleted by them.
  if (entry->stage == Stage::Head || entry->stage == Stage::Upgrade) entry->socket->deleteLater();
  Forget(key);
}

void ConnectionGate::Forget(const QObject* key) {
  if (Entry* entry = Find(key)) {
    // Forgetting may happen inside the timer's own timeout.
    entry->deadline->stop();
    entry->deadline->deleteLater();
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; }),
                 entries_.end());
}

}  // namespace phones
