#pragma once
// The room hears the game: a short sound for a tile, a right and a wrong guess, a pass, the whole
// picture, a new round, the last seconds of a turn and the end of a game. Played with Qt Multimedia and never waited for: without a
// sound server or device (tests, CI) or with a broken one, play goes on silently and nothing is shown.
#include <QObject>
#include <QString>
#include <map>

#include "play/Main_Form.h"

class QSoundEffect;

class Sounds : public QObject {
  Q_OBJECT
public:
  // Follows the window's events of play; on or off as the user last chose ("Main/Zvuky", on at first).
  // The sounds are created here, once, on the GUI thread, and load by themselves in the background.
  explicit Sounds(TMain* window);

  bool On() const { return on_; }
  // The choice is remembered for the next start.
  void SetOn(bool on);

  // The sound of an event as a Qt resource ("qrc:/sounds/tile.wav"); empty for an event without one.
  static QString SourceOf(TMain::PlayEvent event);

  // The fanfare that comes with the standings at the end of a game, while the sounds are on.
  void PlayFanfare();
  static QString FanfareSource() { return QStringLiteral("qrc:/sounds/fanfare.wav"); }

signals:
  // A sound was asked to play; the device may still stay silent.
  void Started(TMain::PlayEvent event);
  void FanfareStarted();

private:
  void Play(TMain::PlayEvent event);

  std::map<TMain::PlayEvent, QSoundEffect*> effects_;
  QSoundEffect* fanfare_;
  bool on_;
};
