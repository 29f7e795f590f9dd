#pragma once
// A timer with the rules the windows rely on: starting a running timer changes nothing, the first tick
// comes one period after the start, late ticks are not queued, and ticks run during modal loops.
#include <QObject>
#include <QTimer>
#include <functional>

namespace kit {

class Timer : public QObject {
  Q_OBJECT
public:
  Timer(QObject* parent, const QString& name, int intervalMs);

  void Start();
  void Stop();
  bool Enabled() const { return timer_.isActive(); }
  int Interval() const { return timer_.interval(); }
  // The tick handler; it runs under the handler guard.
  void OnTimer(std::function<void()> handler);

private:
  QTimer timer_;
};

}  // namespace kit
