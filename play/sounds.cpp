/*
 * Creates one QSoundEffect for each play event that has a sound, plus the fanfare, all owned by
 * this object. Play answers the window's Played signal while the sounds are on. The on choice is
 * read from the settings once, at construction, and written back on every SetOn.
 */
#include "play/sounds.h"

#include <QSoundEffect>
#include <QUrl>

#include "kit/settings.h"

namespace {

const QString kSoundsKey = QStringLiteral("Main/Zvuky");

}  // namespace

// Sounds are on when the setting was never saved.
Sounds::Sounds(TMain* window) : QObject(window), on_(kit::Settings().value(kSoundsKey, true).toBool()) {
  setObjectName(QStringLiteral("Sounds"));
  // GameStarted is left out: it has no sound, so Play finds no effect for it.
  for (TMain::PlayEvent event : {TMain::PlayEvent::RoundStarted, TMain::PlayEvent::TileUncovered,
                                 TMain::PlayEvent::PictureUncovered, TMain::PlayEvent::RightGuess,
                                 TMain::PlayEvent::WrongGuess, TMain::PlayEvent::Pass,
                                 TMain::PlayEvent::ClockTick}) {
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl(SourceOf(event)));
    effects_.emplace(event, effect);
  }
  fanfare_ = new QSoundEffect(this);
  fanfare_->setSource(QUrl(FanfareSource()));
  connect(window, &TMain::Played, this, &Sounds::Play);
}

void Sounds::SetOn(bool on) {
  on_ = on;
  kit::Settings().setValue(kSoundsKey, on);
  // A sound under way stops at once when the host turns them off.
  if (!on) {
    // Only sounds still playing are cut; later ones are refused in Play and PlayFanfare.
    for (auto& [event, effect] : effects_) effect->stop();
    fanfare_->stop();
  }
}

QString Sounds::SourceOf(TMain::PlayEvent event) {
  switch (event) {
    case TMain::PlayEvent::RoundStarted: return QStringLiteral("qrc:/sounds/round.wav");
    case TMain::PlayEvent::TileUncovered: return QStringLiteral("qrc:/sounds/tile.wav");
    case TMain::PlayEvent::PictureUncovered: return QStringLiteral("qrc:/sounds/picture.wav");
    case TMain::PlayEvent::RightGuess: return QStringLiteral("qrc:/sounds/right.wav");
    case TMain::PlayEvent::WrongGuess: return QStringLiteral("qrc:/sounds/wrong.wav");
    case TMain::PlayEvent::Pass: return QStringLiteral("qrc:/sounds/pass.wav");
    case TMain::PlayEvent::ClockTick: return QStringLiteral("qrc:/sounds/tick.wav");
    case TMain::PlayEvent::GameStarted: break;
  }
  return {};
}

void Sounds::Play(TMain::PlayEvent event) {
  const auto found = effects_.find(event);
  // While off, or for an event without an effect, it returns before Started, so Started follows
  // only a real play request.
  if (!on_ || found == effects_.end()) return;
  // Asynchronous: a missing or broken device fails inside the effect, never here.
  found->second->play();
  emit Started(event);
}

// Reached directly from the stage when the game ends, not through Played.
void Sounds::PlayFanfare() {
  if (!on_) return;
  fanfare_->play();
  emit FanfareStarted();
}
