/*
 * Wraps a precise QTimer whose Start leaves a running period alone and whose ticks run each
 * handler under Guard.
 */
#include "kit/timer.h"

#include "kit/guard.h"

namespace kit {

Timer::Timer(QObject* parent, const QString& name, int intervalMs) : QObject(parent) {
  setObjectName(name);
  timer_.setInterval(intervalMs);
  timer_.setTimerType(Qt::PreciseTimer);
}

void Timer::Start() {
  // QTimer::start() would restart the period under way.
  if (!timer_.isActive()) timer_.start();
}

void Timer::Stop() { timer_.stop(); }

void Timer::OnTimer(std::function<void()> handler) {
  // Each call adds another handler, and every handler runs on each tick.
  connect(&timer_, &QTimer::timeout, this, [handler = std::move(handler)] { Guard(handler); });
}

}  // namespace kit
