#pragma once
// A client that says exactly the bytes a test gives it, from a source address of its own in
// 127.0.0.0/8, so that the server's per-address limits apply as on a network. Every wait and every
// flood is bounded in bytes and in time.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <functional>

namespace phones_testing {

class RawClient {
public:
  // Connects from the source address (127.0.0.1 when null) to the server on 127.0.0.1.
  RawClient(quint16 port, const QHostAddress& source = {});
  bool WaitConnected(int ms = 5000);
  // Whether the server closed the connection within ms.
  bool WaitClosed(int ms = 5000);
  bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

  void Write(const QByteArray& bytes);
  // Writes chunks while the connection is open, at most maxBytes in all and for at most ms; returns the
  // bytes written.
  qint64 Flood(const std::function<QByteArray()>& chunk, qint64 maxBytes, int ms);
  qint64 Sent() const { return sent_; }

  // Sends the page's WebSocket handshake and returns the answer's status (101 when it opened), 0 when
  // none came in time.
  int Handshake(const QByteArray& origin = {});
  // Stops reading from the network: what the server sends stays in its own buffers.
  void StopReading() { socket_.setReadBufferSize(1); }
  // Everything received so far.
  QByteArray Received();

  // A client's frame: masked unless told otherwise.
  static QByteArray Frame(int opcode, const QByteArray& payload, bool masked = true);

  QTcpSocket socket_;

private:
  quint16 port_;
  qint64 sent_ = 0;
  QByteArray received_;
};

// A source address of its own: 127.0.<n / 250>.<n % 250 + 2>.
QHostAddress Source(int n);
// The status of GET / on a connection of its own, once the whole page came; 0 when it did not.
int PageStatus(quint16 port);

}  // namespace phones_testing
