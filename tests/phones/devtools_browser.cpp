/*
 * Drives a headless chromium through its DevTools protocol for the phone tests. The constructor
 * starts the browser with a temporary profile, reads the port and target path it writes, and
 * connects a WebSocket to it. A failure at any step is left in failure_ for the caller to check.
 * Send numbers each command, and the socket handler files each reply in answers_ under that
 * number, where Answer waits for it and takes it. NewPhone gives each phone its own browser
 * context and session, and that session id addresses Navigate, Eval, WaitFor and Screenshot.
 */
#include "tests/phones/devtools_browser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace phones_testing {

DevToolsBrowser::DevToolsBrowser() {
  if (!QFile::exists(QString::fromLatin1(kProgram))) {
    failure_ = QStringLiteral("no %1").arg(QString::fromLatin1(kProgram));
    return;
  }
  QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    // Only replies carry an id, so events are dropped and answers_ holds nothing but replies not
    // yet taken.
    if (message.contains("id")) answers_.insert(message.value("id").toInt(), message);
  });
  // Its complaints about the missing desktop bus are not the test's.
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  // Port 0 lets the browser choose a free port, which is why the port is read back from
  // DevToolsActivePort below.
  process_.start(QString::fromLatin1(kProgram),
                 {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage", "--mute-audio",
                  "--user-data-dir=" + profile_.path(), "--remote-debugging-address=127.0.0.1",
                  "--remote-debugging-port=0", "--window-size=360,740", "about:blank"});
  // The browser writes its port and the browser target's path once it listens.
  QFile active(QDir(profile_.path()).filePath("DevToolsActivePort"));
  QStringList lines;
  // Judged by the lines read, below.
  (void)QTest::qWaitFor(
      [&] {
        // The file may not exist yet or may hold only its first line, so polling goes on until two
        // lines are read.
        if (!active.open(QIODevice::ReadOnly)) return false;
        lines = QString::fromLatin1(active.readAll()).split('\n', Qt::SkipEmptyParts);
        active.close();
        return lines.size() >= 2;
      },
      30000);
  if (lines.size() < 2) {
    failure_ = QStringLiteral("chromium did not start its DevTools server");
    return;
  }
  // The first line is the port and the second the browser target's path, for example "9222" and
  // "/devtools/browser/…".
  socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(lines[0].trimmed(), lines[1].trimmed())));
  if (!QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 10000))
    failure_ = QStringLiteral("no connection to chromium's DevTools: ") + socket_.errorString();
}

DevToolsBrowser::~DevToolsBrowser() {
  if (socket_.state() == QAbstractSocket::ConnectedState) {
    Send("Browser.close", {}, {});
    // A browser that does not close is killed below.
    (void)QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, 5000);
  }
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

int DevToolsBrowser::Send(const QString& method, const QJsonObject& params, const QString& session) {
  // Ids rise for the object's whole life, so a late reply can never be taken for a newer
  // command's.
  const int id = nextId_++;
  QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
  // Without a session the command goes to the browser itself, as the Target.* commands in NewPhone
  // need.
  if (!session.isEmpty()) message["sessionId"] = session;
  socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  return id;
}

QJsonObject DevToolsBrowser::Answer(int id) {
  if (!QTest::qWaitFor([&] { return answers_.contains(id); }, 15000))
    ADD_FAILURE() << "chromium gave no answer to " << id;
  const QJsonObject answer = answers_.take(id);
  // An error reply has no "result", so the caller gets an empty object after the failure is
  // recorded.
  if (answer.contains("error")) ADD_FAILURE() << QJsonDocument(answer).toJson().toStdString();
  return answer.value("result").toObject();
}

QJsonObject DevToolsBrowser::Command(const QString& method, const QJsonObject& params, const QString& session) {
  return Answer(Send(method, params, session));
}

QString DevToolsBrowser::NewPhone() {
  const QString context = Command("Target.createBrowserContext").value("browserContextId").toString();
  const QString target =
      Command("Target.createTarget", {{"url", "about:blank"}, {"browserContextId", context}}).value("targetId").toString();
  // With flatten, the session's commands travel over this same socket, marked only by their
  // sessionId.
  const QString session =
      Command("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}).value("sessionId").toString();
  Command("Emulation.setDeviceMetricsOverride",
          {{"width", 360}, {"height", 740}, {"deviceScaleFactor", 1}, {"mobile", true}}, session);
  return session;
}

void DevToolsBrowser::Navigate(const QString& session, const QString& url) {
  Command("Page.navigate", {{"url", url}}, session);
}

void DevToolsBrowser::Reload(const QString& session) { Command("Page.reload", {}, session); }

QJsonValue DevToolsBrowser::Eval(const QString& session, const QString& expression) {
  // Answer strips the outer "result"; the evaluated value sits one "result" deeper.
  return Answer(EvalLater(session, expression)).value("result").toObject().value("value");
}

int DevToolsBrowser::EvalLater(const QString& session, const QString& expression) {
  // Returning only the id lets two phones act before either reply is awaited, as the buzzer race
  // needs.
  return Send("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, session);
}

bool DevToolsBrowser::WaitFor(const QString& session, const QString& expression, int ms) {
  return QTest::qWaitFor(
      [&] {
        // A thrown error, such as a missing element, counts as false instead of an error reply.
        // Each poll sends a fresh evaluation.
        const int id = EvalLater(session, "(() => { try { return !!(" + expression + "); } catch (e) { return false; } })()");
        if (!QTest::qWaitFor([&] { return answers_.contains(id); }, 5000)) return false;
        return answers_.take(id).value("result").toObject().value("result").toObject().value("value").toBool();
      },
      ms);
}

void DevToolsBrowser::Screenshot(const QString& session, const QString& name) {
  const QString folder = qEnvironmentVariable("PORTRIX_SHOTS");
  // Screenshots are taken only when PORTRIX_SHOTS names a folder.
  if (folder.isEmpty()) return;
  const QByteArray png = QByteArray::fromBase64(
      Command("Page.captureScreenshot", {{"format", "png"}}, session).value("data").toString().toLatin1());
  QFile file(QDir(folder).filePath(name + ".png"));
  if (file.open(QIODevice::WriteOnly)) file.write(png);
}

}  // namespace phones_testing
