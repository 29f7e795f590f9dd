#pragma once
// The server's side of one WebSocket, framed here rather than by QtWebSockets, which answers every
// ping and takes unmasked frames from a client: every frame passes the frame reader's checks; pings,
// pongs and empty fragments are told to the owner so that they count as messages; and a client that
// leaves more than the limit unread is closed. Disconnected is always emitted later, from the event
// loop, never inside a call.
#include <QHostAddress>
#include <QObject>

#include "phones/wire/frame_reader.h"

class QTcpSocket;

namespace phones {

struct RequestHead;

class WebSocket : public QObject {
  Q_OBJECT
public:
  // Whether the head asks for a WebSocket the way RFC 6455 says: GET, HTTP/1.1, version 13, a key.
  static bool Handshake(const RequestHead& head);

  // Answers the handshake and takes the socket over; bytes that the socket holds already are the first
  // frames. The head must pass Handshake.
  WebSocket(QTcpSocket* socket, const RequestHead& head, qint64 maxMessageBytes, qint64 maxPendingWriteBytes,
            QObject* parent = nullptr);
  ~WebSocket() override;

  QTcpSocket* Socket() const { return socket_; }
  QHostAddress PeerAddress() const;
  // Not closing and not closed.
  bool Open() const;

  // A text frame of the UTF-8 bytes as they are: a message made once goes to every phone unconverted.
  void SendText(const QByteArray& utf8);
  void Ping();
  // Sends a close frame with the code and closes the connection once what waits to be sent is gone.
  void Close(quint16 code, const QByteArray& reason = {});

signals:
  void TextReceived(const QString& text);
  void BinaryReceived();
  void PingReceived();
  void PongReceived();
  void EmptyFragmentReceived();
  void Disconnected();

private:
  void ReadFrames();
  bool Take(const FrameReader::Event& event);
  void SendFrame(int opcode, const QByteArray& payload);

  QTcpSocket* socket_;
  FrameReader reader_;
  qint64 maxPendingWriteBytes_;
  bool closing_ = false;
};

}  // namespace phones
