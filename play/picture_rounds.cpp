// A round is the time one picture is on the window: the game chooses the entry, the stage loads its
// picture from the photo folder, places it and covers it, and reads the next one ahead.
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include "data/game_file.h"
#include "game/game.h"
#include "kit/guard.h"
#include "kit/message_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/text.h"
#include "picture/loader.h"
#include "picture/preparer.h"
#include "play/Main_Form.h"
#include "play/turn_clock.h"

using game::Command;

namespace {

const QEvent::Type kPrepareNext = QEvent::Type(QEvent::registerEventType());

QString PictureFileOf(const QString& entry) {
  return kit::ToQ(PhotoFolder) + u'/' + kit::ToQ(EntryFileName(kit::ToStd(entry)));
}

}  // namespace

QString CurrentEntry() { return Main ? Main->Game->Now().entry : QString(); }

game::PictureLoad TMain::LoadPicture(const QString& entry, game::Mode mode) {
  // The picture is placed in the area that the round's mode leaves it.
  ShowPanels(mode);
  try {
    Image1->hide();
    const QString file = PictureFileOf(entry);
    Image1->ShowLoaded(Preparer->Take(file, Image1->size()), file);
    int x = width() - 2;
    if (mode == game::Mode::ScoringPlay) x -= Panel1->width();
    Image1->move(x / 2 - Image1->width() / 2, (height() - 20) / 2 - Image1->height() / 2);
    CoverPicture();
    Image1->show();
  } catch (const std::exception& error) {
    return {false, QString::fromUtf8(error.what())};
  }
  return {};
}

// While a picture is on screen, the next one is read and decoded: the next entry in presenter order,
// or in scoring play the one the game has drawn ahead.
void TMain::PrepareNext() {
  const game::State& state = Game->Now();
  const QString next = state.mode == game::Mode::ScoringPlay ? state.upcoming : state.FollowingEntry();
  if (next.isEmpty()) return;
  Preparer->Prepare(PictureFileOf(next), Image1->size());
}

void TMain::PrepareNextWhenPainted() {
  if (preparePosted_) return;
  preparePosted_ = true;
  // Qt posts a window's repaint at low priority; posted after it, at the same priority, this comes next.
  QCoreApplication::postEvent(this, new QEvent(kPrepareNext), Qt::LowEventPriority);
}

bool TMain::PrepareEvent(QEvent* event) {
  if (event->type() != kPrepareNext) return false;
  preparePosted_ = false;
  kit::Guard([this] { PrepareNext(); });
  return true;
}

void TMain::ShowBroughtBack() {
  const game::State& state = Game->Now();
  if (!state.entry.isEmpty() && state.pictureError.isEmpty() && !state.Ended()) {
    const game::PictureLoad load = LoadPicture(state.entry, state.mode);
    if (!load.loaded) kit::ShowMessage(load.error);
  }
  DrawState();
  PrepareNext();
  Clock->BroughtBack();
}

void NextPicture() { Main->Run(Command::Next()); }

void PreviousPicture() { Main->Run(Command::Previous()); }

QString FollowingEntry() { return Main->Game->Now().FollowingEntry(); }

void TMain::Button6Click() { Run(Command::UncoverAll()); }

void TMain::Button7Click() { Run(Command::Next()); }

void TMain::BtnDalejClick() { Run(Command::GoOn()); }
