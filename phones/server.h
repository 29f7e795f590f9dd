#pragma once
// The phones' server: serves the page and its two files over HTTP and, on the same port, the page's
// WebSocket, through which phones join the room and send their moves. Every connection passes the
// connection gate first (counts, deadlines, sizes); the server checks who may say what and how much;
// what a move does is the room's. Runs on the GUI thread.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "phones/wire/limits.h"

class QAbstractHttpServer;
class QHttpServerRequest;
class QJsonObject;
class QTcpSocket;
class QTimer;

namespace phones {

class ConnectionGate;
class Room;
class WebSocket;
struct RequestHead;

class Server : public QObject {
  Q_OBJECT
public:
  Server(Room* room, Limits limits = {}, QObject* parent = nullptr);
  ~Server() override;

  // Listens at the first free port from first to last on the address (every IPv4 address of the
  // computer for the room; loopback for tests). Returns the port, 0 when none was free.
  quint16 Start(const QHostAddress& address, quint16 first, quint16 last);
  // Closes every connection and stops listening.
  void Stop();
  bool Listening() const { return http_ != nullptr; }
  quint16 Port() const { return port_; }
  // The WebSockets open now.
  int Connections() const { return int(connections_.size()); }
  // Every connection the gate holds, of any kind.
  int AllConnections() const;
  // The addresses whose join attempts are remembered.
  int JoinAddresses() const { return int(joins_.size()); }

  // Answers one HTTP request: the page's files for GET, nothing else.
  void Respond(const QHttpServerRequest& request, QTcpSocket* socket);

private:
  struct Connection {
    WebSocket* socket;
    QString token;              // the seat, once joined
    std::vector<qint64> recent;  // times of the messages and pings of the last second
    QTimer* joinWait;            // closes the connection while it has no seat
  };

  // A WebSocket upgrade may go ahead with the page's path and an Origin of this server's own address.
  void Upgrade(QTcpSocket* socket, const RequestHead& head);
  bool OriginAllowed(const QString& origin) const;
  // Counts a message, ping, pong or empty fragment against the limit; false when it closed the connection.
  bool Counted(WebSocket* socket);
  void SetToken(Connection& connection, const QString& token);
  void Received(WebSocket* socket, const QString& text);
  void Join(Connection& connection, const QJsonObject& message);
  void Resume(Connection& connection, const QJsonObject& message);
  bool JoinAllowed(const QString& address);
  // Forgets the addresses whose attempts no longer count and which are not refused.
  void PruneJoins();
  void SendState(Connection& connection);
  void SendStateToSeat(const QString& token);
  void Broadcast();
  // A message of the room's to every joined phone.
  void BroadcastMessage(const QByteArray& message);
  void SeatFreed(const QString& token);
  void Ping();
  void Drop(WebSocket* socket);
  // Deletes the socket once it is closed.
  void Release(WebSocket* socket);
  Connection* Find(WebSocket* socket);

  Room* room_;
  Limits limits_;
  QAbstractHttpServer* http_ = nullptr;
  ConnectionGate* gate_ = nullptr;  // owned by http_
  quint16 port_ = 0;
  std::vector<Connection> connections_;
  struct Attempts {
    std::vector<qint64> times;
    qint64 blockedUntil = 0;
  };
  QHash<QString, Attempts> joins_;
  QTimer* ping_;
};

}  // namespace phones
