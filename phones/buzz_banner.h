#pragma once
// The name of the player who pressed the buzzer first, over the picture in the style of the game's
// banner, for three seconds.
#include <QObject>
#include <QPointer>

class QTimer;
class TMain;
namespace kit {
class Panel;
}

namespace phones {

class BuzzBanner : public QObject {
  Q_OBJECT
public:
  BuzzBanner(TMain* stage, QObject* parent);
  ~BuzzBanner() override;
  void Show(const QString& name);
  bool Up() const;
  QString Text() const;

private:
  TMain* stage_;
  QPointer<kit::Panel> panel_;  // lies on the stage, which may go first
  QTimer* timer_;
};

}  // namespace phones
