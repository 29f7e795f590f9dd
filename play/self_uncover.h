#pragma once
// Presenter mode uncovers the picture by itself: one covered tile at a time at the host's pace, in a
// random order drawn once per picture, each the game's ordinary Uncover. It stops when the picture is
// whole, on another picture and when a phone's buzzer is pressed; it waits while a modal window is up.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class Ticks;
class TMain;

class SelfUncover : public QObject {
  Q_OBJECT
public:
  // Follows the stage's game; owned by the stage. Draws with the program's generator.
  explicit SelfUncover(TMain* stage);

  // A test's seconds and draw.
  void SetTicks(Ticks* ticks);
  void SetDraw(std::function<int(int count)> draw);

  bool On() const { return on_; }
  // Starts it on the picture on screen (nothing when there is none to uncover) or stops it.
  void SetOn(bool on);
  void Toggle() { SetOn(!on_); }
  // Seconds a tile, 1 to 10, kept in the settings.
  int Pace() const { return pace_; }
  void SetPace(int seconds);
  // Seconds until the next tile.
  int NextIn() const { return next_; }

signals:
  void Changed();

private:
  bool Running() const;
  void Follow();
  void Tick();

  TMain* stage_;
  Ticks* ticks_ = nullptr;
  std::function<int(int)> draw_;
  bool on_ = false;
  int pace_ = 3;
  int next_ = 0;
  // The picture it runs on, and the order drawn for it.
  int round_ = -1;
  QString entry_;
  QList<int> order_;
  int orderRound_ = -1;
};
