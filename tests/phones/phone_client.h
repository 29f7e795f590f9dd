#pragma once
// A phone as the server sees it: a WebSocket client on 127.0.0.1 that keeps every frame it receives.
// Every wait is bounded by a deadline.
#include <QJsonObject>
#include <QStringList>
#include <QWebSocket>
#include <functional>

namespace phones_testing {

class Phone {
public:
  // Connects to the server's WebSocket with the given Origin; by default the page's own.
  explicit Phone(quint16 port, const QString& origin = {}, const QString& path = QStringLiteral("/ws"));
  bool Open() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  // Waits for the connection, or for it to be closed.
  bool WaitOpen(int ms = 5000);
  bool WaitClosed(int ms = 5000);

  void Send(const QJsonObject& message);
  void SendText(const QString& text) { socket_.sendTextMessage(text); }
  // Joins and returns the answer: a "joined" with its token, or an "error".
  QJsonObject Join(const QString& code, const QString& name);
  // The next message of that type after those already taken; an empty object after the deadline.
  QJsonObject Next(const QString& type, int ms = 5000);
  // Waits for a state for which the test holds; returns it, or an empty object after the deadline.
  QJsonObject StateWhere(const std::function<bool(const QJsonObject& state)>& test, int ms = 5000);
  // The next message for which the test holds.
  QJsonObject Next(const std::function<bool(const QJsonObject& message)>& test, int ms = 5000);
  // Forgets the frames received so far.
  void Skip() { taken_ = frames_.size(); }

  const QStringList& Frames() const { return frames_; }
  QString token;
  QWebSocket socket_;

private:
  QStringList frames_;
  qsizetype taken_ = 0;
};

}  // namespace phones_testing
