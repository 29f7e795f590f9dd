#pragma once
// The phones' server: serves the page and its two files over HTTP and, on the same port, the page's
// WebSocket, through which phones join the room and send their moves. It checks who may say what and
// how much; what a move does is the room's. Runs on the GUI thread.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QAbstractHttpServer;
class QHttpServerRequest;
class QJsonObject;
class QTcpSocket;
class QTimer;
class QWebSocket;

namespace phones {

class Room;

struct Limits {
  int maxMessageBytes = 4096;
  int messagesPerSecond = 20;  // more in one second closes the connection
  int joinsPerMinute = 8;      // per address; more refuses joining for a minute
  int maxConnections = 128;
  int pingMs = 10000;
  int awayMs = 30000;
};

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
  int Connections() const { return int(connections_.size()); }

  // Answers one HTTP request: the page's files for GET, nothing else; a refused WebSocket upgrade
  // gets 403.
  void Respond(const QHttpServerRequest& request, QTcpSocket* socket);
  // Whether a WebSocket upgrade may go ahead: the page's path, room for it, and an Origin that is this
  // server's own address.
  bool UpgradeAllowed(const QHttpServerRequest& request) const;

private:
  struct Connection {
    QWebSocket* socket;
    QString token;              // the seat, once joined
    std::vector<qint64> recent;  // times of the messages of the last second
  };

  void TakeWebSockets();
  bool OriginAllowed(const QString& origin) const;
  void Received(QWebSocket* socket, const QString& text);
  void Join(Connection& connection, const QJsonObject& message);
  void Resume(Connection& connection, const QJsonObject& message);
  bool JoinAllowed(const QString& address);
  void SendState(Connection& connection, const QByteArray& game = {});
  void SendStateToSeat(const QString& token);
  void Broadcast();
  // A message of the room's to every joined phone.
  void BroadcastMessage(const QByteArray& message);
  void SeatFreed(const QString& token);
  void Ping();
  void Drop(QWebSocket* socket);
  Connection* Find(QWebSocket* socket);

  Room* room_;
  Limits limits_;
  QAbstractHttpServer* http_ = nullptr;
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
