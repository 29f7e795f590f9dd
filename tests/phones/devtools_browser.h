#pragma once
// Debian's chromium, headless, driven over its DevTools protocol through a WebSocket on 127.0.0.1. Each
// phone is a page in a browser context of its own, so that each keeps its own storage. Every wait is
// bounded; the browser is closed, and killed if need be, when this object goes.
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebSocket>

namespace phones_testing {

class DevToolsBrowser {
public:
  static constexpr const char* kProgram = "/usr/bin/chromium";
  DevToolsBrowser();
  ~DevToolsBrowser();
  // Empty when the browser runs; else why not.
  QString Failure() const { return failure_; }

  // A new phone: a page of 360 x 740 in a fresh context; returns its session.
  QString NewPhone();
  void Navigate(const QString& session, const QString& url);
  void Reload(const QString& session);
  // Runs the expression in the page and returns its value.
  QJsonValue Eval(const QString& session, const QString& expression);
  // Sends the expression without waiting for its answer; Answer() collects it.
  int EvalLater(const QString& session, const QString& expression);
  QJsonObject Answer(int id);
  // Polls the expression until it is true; false after the deadline.
  bool WaitFor(const QString& session, const QString& expression, int ms = 10000);
  // Writes a PNG of the page into the folder named by PORTRIX_SHOTS, when it is set.
  void Screenshot(const QString& session, const QString& name);

private:
  int Send(const QString& method, const QJsonObject& params, const QString& session);
  QJsonObject Command(const QString& method, const QJsonObject& params = {}, const QString& session = {});

  QTemporaryDir profile_;
  QProcess process_;
  QWebSocket socket_;
  QString failure_;
  int nextId_ = 1;
  QHash<int, QJsonObject> answers_;
};

}  // namespace phones_testing
