#include "tests/phones/phone_client.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTest>

namespace phones_testing {

// With no origin given, the phone claims the server's own http address as its origin. Opening is
// asynchronous; callers wait with WaitOpen.
Phone::Phone(quint16 port, const QString& origin, const QString& path)
    : socket_(origin.isEmpty() ? QStringLiteral("http://127.0.0.1:%1").arg(port) : origin) {
  QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) { frames_ << text; });
  socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
}

bool Phone::WaitOpen(int ms) {
  return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, ms);
}

bool Phone::WaitClosed(int ms) {
  return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
}

void Phone::Send(const QJsonObject& message) {
  socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

QJsonObject Phone::Join(const QString& code, const QString& name) {
  Send({{"t", "join"}, {"kod", code}, {"meno", name}});
  const QJsonObject answer = Next([](const QJsonObject& m) { return m.value("t") == "joined" || m.value("t") == "error"; });
  // The token is kept only on "joined"; an error leaves the previous one.
  if (answer.value("t") == "joined") token = answer.value("token").toString();
  return answer;
}

QJsonObject Phone::Next(const QString& type, int ms) {
  return Next([&](const QJsonObject& m) { return m.value("t").toString() == type; }, ms);
}

QJsonObject Phone::StateWhere(const std::function<bool(const QJsonObject&)>& test, int ms) {
  return Next([&](const QJsonObject& m) { return m.value("t").toString() == "state" && test(m); }, ms);
}

QJsonObject Phone::Next(const std::function<bool(const QJsonObject& message)>& test, int ms) {
  QJsonObject found;
  // An empty message tells the caller that none came in time.
  (void)QTest::qWaitFor(
      [&] {
        // The cursor also passes messages that fail the test, so a later Next never sees them.
        for (; taken_ < frames_.size(); ++taken_) {
          // A frame that is not a JSON object parses to an empty object.
          const QJsonObject message = QJsonDocument::fromJson(frames_[taken_].toUtf8()).object();
          if (test(message)) {
            found = message;
            ++taken_;
            return true;
          }
        }
        return false;
      },
      ms);
  return found;
}

}  // namespace phones_testing
