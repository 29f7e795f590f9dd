#include "app/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {

// The handler only writes a byte; the event loop reads it and quits (no Qt call is safe in a handler).
int signalPipe[2] = {-1, -1};
bool requested = false;

void Handle(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t wrote = ::write(signalPipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

void QuitOnSignals() {
  if (signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char bytes[16];
    while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {
    }
    requested = true;
    QCoreApplication::quit();
  });
  struct sigaction action = {};
  action.sa_handler = Handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}

bool QuitRequested() { return requested; }

}  // namespace app
