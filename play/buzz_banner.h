#pragma once
// The name of the player who pressed the buzzer first, over the picture in the style of the game's
// banner, for three seconds.
#include <QObject>

class QTimer;
class TMain;
namespace kit {
class Panel;
}

class BuzzBanner : public QObject {
  Q_OBJECT
public:
  // Lies on the stage, which owns it.
  explicit BuzzBanner(TMain* stage);
  void Show(const QString& name);
  bool Up() const;
  QString Text() const;

private:
  TMain* stage_;
  kit::Panel* panel_;
  QTimer* timer_;
};

