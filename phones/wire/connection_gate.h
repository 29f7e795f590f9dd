#pragma once
// The listening socket of the phones' server, in front of Qt's HTTP server and of our WebSockets: no
// byte reaches either before the gate has counted the connection and read the request's head within
// its limits. It holds at most maxConnections connections, at most maxPerAddress from one address (at
// the cap, a new one closes the oldest that is not a WebSocket with a seat); a request head of at most
// maxRequestBytes, complete within requestMs of the connection, and no body. A plain request then goes
// to the HTTP server, which answers once and closes; a WebSocket upgrade goes to UpgradeRequested.
#include <QHostAddress>
#include <QTcpServer>
#include <vector>

#include "phones/wire/limits.h"

class QTcpSocket;
class QTimer;

namespace phones {

struct RequestHead;

class ConnectionGate : public QTcpServer {
  Q_OBJECT
public:
  explicit ConnectionGate(const Limits& limits, QObject* parent = nullptr);
  ~ConnectionGate() override;

  int Count() const { return int(entries_.size()); }
  int CountFrom(const QHostAddress& address) const;
  // The receiver of UpgradeRequested made the socket a WebSocket: its deadline is over.
  void SetWebSocket(QTcpSocket* socket);
  // A WebSocket with a seat is never closed to make room.
  void SetJoined(QTcpSocket* socket, bool joined);

signals:
  // A whole WebSocket upgrade request, its head already read from the socket. The receiver answers
  // it: it takes the socket over (and calls SetWebSocket), or refuses and closes it.
  void UpgradeRequested(QTcpSocket* socket, const phones::RequestHead& head);

protected:
  void incomingConnection(qintptr handle) override;

private:
  enum class Stage { Head, Http, Upgrade, WebSocket };
  struct Entry {
    QObject* key;  // the socket as it was made, to be recognised even while it is being destroyed
    QTcpSocket* socket;
    QHostAddress address;
    QTimer* deadline;  // the gate's, not the socket's: a socket taken over may outlive the gate
    Stage stage = Stage::Head;
    bool joined = false;
  };

  Entry* Find(const QObject* key);
  bool MakeRoom();
  void ReadHead(QTcpSocket* socket);
  void Expire(QObject* key);
  void Gone(QObject* key);
  void Forget(const QObject* key);

  Limits limits_;
  std::vector<Entry> entries_;  // oldest first
};

}  // namespace phones
