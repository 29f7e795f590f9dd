/*
 * Serves one WebSocket on a socket whose upgrade head was already read. Handshake checks the head;
 * the constructor takes the socket over and answers 101. ReadFrames feeds received bytes in chunks
 * to a FrameReader, and Take turns its events into signals, pongs and closes. SendFrame writes
 * nothing once the socket is closing or gone, and cuts a client whose unread backlog passes the
 * limit.
 */
#include "phones/wire/web_socket.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QTimer>

#include "phones/wire/request_head.h"

namespace phones {
namespace {

constexpr int kText = 1, kClose = 8, kPing = 9, kPong = 10;
// How much of a client's frames is read in one piece; the socket keeps no more than twice that.
constexpr qint64 kReadChunk = 16384;
// How long a close frame may take to leave before the connection is cut.
constexpr int kCloseGraceMs = 2000;

bool HasToken(const QByteArray& list, QByteArrayView token) {
  for (const QByteArray& item : list.split(','))
    if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QByteArray AcceptKey(const QByteArray& key) {
  // The accept value is the SHA-1 of the client's key with the handshake's fixed string appended,
  // in base64.
  return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
}

}  // namespace

bool WebSocket::Handshake(const RequestHead& head) {
  // The key must decode as strict base64 to exactly 16 bytes; a bad encoding makes key false.
  const auto key = QByteArray::fromBase64Encoding(head.Value("sec-websocket-key"), QByteArray::AbortOnBase64DecodingErrors);
  return head.method == "GET" && head.version == "HTTP/1.1" && head.WebSocketUpgrade() &&
         HasToken(head.Value("connection"), "upgrade") && head.Value("sec-websocket-version") == "13" && key &&
         key.decoded.size() == 16;
}

WebSocket::WebSocket(QTcpSocket* socket, const RequestHead& head, qint64 maxMessageBytes, qint64 maxPendingWriteBytes,
                     QObject* parent)
    : QObject(parent), socket_(socket), reader_(maxMessageBytes), maxPendingWriteBytes_(maxPendingWriteBytes) {
  // Parented to this object, the socket is deleted with it.
  socket_->setParent(this);
  socket_->setReadBufferSize(2 * kReadChunk);
  connect(socket_, &QTcpSocket::readyRead, this, &WebSocket::ReadFrames);
  connect(socket_, &QTcpSocket::disconnected, this, &WebSocket::Disconnected, Qt::QueuedConnection);
  socket_->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
                 AcceptKey(head.Value("sec-websocket-key")) + "\r\n\r\n");
  // Bytes sent right after the head are already buffered and would otherwise wait for the next
  // readyRead, so they are read once the constructor has returned.
  if (socket_->bytesAvailable() > 0) QMetaObject::invokeMethod(this, &WebSocket::ReadFrames, Qt::QueuedConnection);
  // Gone before it was taken over: its disconnected was emitted to nobody.
  if (socket_->state() != QAbstractSocket::ConnectedState)
    QMetaObject::invokeMethod(this, &WebSocket::Disconnected, Qt::QueuedConnection);
}

WebSocket::~WebSocket() = default;

QHostAddress WebSocket::PeerAddress() const { return socket_->peerAddress(); }

bool WebSocket::Open() const { return !closing_ && socket_->state() == QAbstractSocket::ConnectedState; }

void WebSocket::SendText(const QByteArray& utf8) { SendFrame(kText, utf8); }

void WebSocket::Ping() { SendFrame(kPing, {}); }

void WebSocket::Close(quint16 code, const QByteArray& reason) {
  if (!Open()) return;
  QByteArray payload;
  // Two code bytes plus at most 123 reason bytes keep the payload within a control frame's 125.
  payload.append(char(code >> 8)).append(char(code & 0xff)).append(reason.left(123));
  SendFrame(kClose, payload);
  closing_ = true;
  socket_->disconnectFromHost();
  // If the socket has not closed within the grace time it is aborted; the timer is tied to the
  // socket, so it never fires after the socket is gone.
  if (socket_->state() != QAbstractSocket::UnconnectedState)
    QTimer::singleShot(kCloseGraceMs, socket_, [socket = socket_] { socket->abort(); });
}

void WebSocket::SendFrame(int opcode, const QByteArray& payload) {
  if (!Open()) return;
  QByteArray frame;
  frame.reserve(payload.size() + 10);
  frame.append(char(0x80 | opcode));
  const qsizetype size = payload.size();
  // Server frames are never masked: 100 bytes take one length byte, 300 take 126 then 0x01 0x2C,
  // and 70000 take 127 then eight bytes.
  if (size < 126) {
    frame.append(char(size));
  } else if (size < 65536) {
    frame.append(char(126)).append(char(size >> 8)).append(char(size & 0xff));
  } else {
    frame.append(char(127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.append(char((quint64(size) >> shift) & 0xff));
  }
  frame.append(payload);
  socket_->write(frame);
  // A client that reads nothing would let what waits for it grow without end.
  if (socket_->bytesToWrite() > maxPendingWriteBytes_) {
    closing_ = true;
    socket_->abort();
  }
}

void WebSocket::ReadFrames() {
  while (Open() && !reader_.Over() && socket_->bytesAvailable() > 0) {
    // Reading at most 16384 bytes a pass and rechecking Open and Over between passes stops reading
    // as soon as a frame has closed the connection.
    const QByteArray bytes = socket_->read(kReadChunk);
    reader_.Read(bytes, [this](const FrameReader::Event& event) { return Take(event); });
  }
}

bool WebSocket::Take(const FrameReader::Event& event) {
  switch (event.kind) {
    case FrameReader::Kind::Text:
      emit TextReceived(event.text);
      break;
    case FrameReader::Kind::Binary:
      emit BinaryReceived();
      break;
    case FrameReader::Kind::Ping:
      emit PingReceived();
      // The pong echoes the ping's payload.
      SendFrame(kPong, event.payload);
      break;
    case FrameReader::Kind::Pong:
      emit PongReceived();
      break;
    case FrameReader::Kind::EmptyFragment:
      emit EmptyFragmentReceived();
      break;
    case FrameReader::Kind::Close:
      // The client's code goes back, as RFC 6455 asks; "no code" is not one to send.
      Close(event.code == 1005 ? 1000 : event.code);
      break;
    case FrameReader::Kind::Fault:
      Close(event.code);
      break;
  }
  // False once closed tells the reader to stop, so frames after a close or a fault go unread.
  return Open();
}

}  // namespace phones
