/*
 * A bare TCP client for the server's tests. It is bound to a chosen loopback source address,
 * counts every byte it writes in sent_, and gathers everything it reads in received_. Handshake
 * sends a WebSocket upgrade and drops the reply's headers, so later bytes are left for Received.
 * Frame builds one frame by hand, and Flood writes chunks until a byte limit, a deadline or a
 * disconnect. Source gives distinct 127.0.x.y addresses, and PageStatus fetches the page over one
 * connection.
 */
#include "tests/phones/raw_client.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTest>

namespace phones_testing {

RawClient::RawClient(quint16 port, const QHostAddress& source) : port_(port) {
  socket_.bind(source.isNull() ? QHostAddress(QHostAddress::LocalHost) : source);
  socket_.connectToHost(QHostAddress::LocalHost, port);
}

bool RawClient::WaitConnected(int ms) { return QTest::qWaitFor([this] { return Connected(); }, ms); }

bool RawClient::WaitClosed(int ms) {
  return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
}

void RawClient::Write(const QByteArray& bytes) {
  socket_.write(bytes);
  sent_ += bytes.size();
}

qint64 RawClient::Flood(const std::function<QByteArray()>& chunk, qint64 maxBytes, int ms) {
  const qint64 start = sent_;
  const QDeadlineTimer deadline(ms);
  // The loop ends on a disconnect, on a deadline, or once maxBytes are written, which the last
  // chunk may overshoot.
  while (Connected() && sent_ - start < maxBytes && !deadline.hasExpired()) {
    // Only what the network takes: the client's own buffer stays small.
    if (socket_.bytesToWrite() < 65536) Write(chunk());
    else socket_.waitForBytesWritten(20);
    // Lets the socket actually send and notice that the server closed it.
    QCoreApplication::processEvents();
  }
  return sent_ - start;
}

int RawClient::Handshake(const QByteArray& origin) {
  QByteArray key(16, '\0');
  for (char& c : key) c = char(QRandomGenerator::global()->bounded(256));
  Write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port_) +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " + key.toBase64() +
        "\r\nOrigin: " + (origin.isEmpty() ? "http://127.0.0.1:" + QByteArray::number(port_) : origin) + "\r\n\r\n");
  int status = 0;
  (void)QTest::qWaitFor(
      [&] {
        // A connection closed before any reply ends the wait with status 0.
        if (socket_.state() == QAbstractSocket::UnconnectedState) return true;
        const QByteArray answer = Received();
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0) return false;
        // In "HTTP/1.1 101 Switching Protocols", bytes 9 to 11 are "101".
        status = answer.mid(9, 3).toInt();
        // After this, received_ starts at the first frame.
        received_.remove(0, end + 4);
        return true;
      },
      5000);
  return status;
}

QByteArray RawClient::Received() {
  received_ += socket_.readAll();
  return received_;
}

QByteArray RawClient::Frame(int opcode, const QByteArray& payload, bool masked) {
  QByteArray frame;
  frame.append(char(0x80 | opcode));
  const char maskBit = masked ? char(0x80) : char(0);
  // Payloads under 126 bytes fit the 7-bit length. A payload of 300 bytes gets 126 and then 0x01
  // 0x2C, a 16-bit big-endian length.
  if (payload.size() < 126) {
    frame.append(char(maskBit | char(payload.size())));
  } else {
    frame.append(char(maskBit | 126)).append(char(payload.size() >> 8)).append(char(payload.size() & 0xff));
  }
  if (!masked) return frame + payload;
  const char mask[4] = {0x12, 0x34, 0x56, 0x78};
  frame.append(mask, 4);
  for (qsizetype i = 0; i < payload.size(); ++i) frame.append(char(payload[i] ^ mask[i % 4]));
  return frame;
}

QHostAddress Source(int n) { return QHostAddress(QStringLiteral("127.0.%1.%2").arg(n / 250).arg(n % 250 + 2)); }

int PageStatus(quint16 port) {
  RawClient client(port);
  if (!client.WaitConnected()) return 0;
  client.Write("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
  // The server closes the connection after its answer: the page is whole when it has.
  if (!client.WaitClosed()) return 0;
  const QByteArray answer = client.Received();
  // Yields 0 when the connection fails, does not close in time, or the page is cut short.
  return answer.contains("</html>") ? answer.mid(9, 3).toInt() : 0;
}

}  // namespace phones_testing
