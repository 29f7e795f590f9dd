// A round is the time one picture is on the window: the next entry is chosen, its picture loaded from
// the photo folder, placed and covered.
#include <QPushButton>
#include <QScopeGuard>
#include <utility>

#include "data/Mstrings.h"
#include "data/game_file.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "picture/loader.h"
#include "picture/preparer.h"
#include "kit/text.h"
#include "play/Main_Form.h"

QString CurrentEntry;

namespace {

QString PictureFileOf(const QString& entry) {
  return kit::ToQ(PhotoFolder) + u'/' + kit::ToQ(EntryFileName(kit::ToStd(entry)));
}

// Scoring play draws at random; the list's selection is the players' guess and stays.
QString DrawEntry() {
  kit::ListBox* list = Main->ListBox1;
  return list->Item(RandomBetween(1, list->Count()) - 1);
}

// The entry after the selection in presenter order, the last wrapping to the first.
int FollowingIndex() {
  const int selected = Main->ListBox1->ItemIndex();
  return selected < 0 || selected == Main->ListBox1->Count() - 1 ? 0 : selected + 1;
}

QString ChooseEntry() {
  kit::ListBox* list = Main->ListBox1;
  if (Main->PlayerPanelShown()) return Main->DrawnEntry.isEmpty() ? DrawEntry() : std::exchange(Main->DrawnEntry, {});
  // Presenter order: the selection is the place in the sequence.
  list->SetItemIndex(FollowingIndex());
  if (list->ItemIndex() == 0) ShowBanner(QStringLiteral("Hráme od začiatku."));
  return list->Item(list->ItemIndex());
}

// While a picture is on screen, the next one is read and decoded: the next entry in presenter order, or
// in scoring play the next entry drawn now instead of when the round starts.
void PrepareNext() {
  kit::ListBox* list = Main->ListBox1;
  if (list->Count() == 0) return;
  QString next;
  if (Main->PlayerPanelShown()) {
    next = Main->DrawnEntry = DrawEntry();
  } else {
    next = list->Item(FollowingIndex());
  }
  Main->Preparer->Prepare(PictureFileOf(next), Main->Image1->size());
}

// A new round: the entry's picture loaded, placed and covered.
void LoadAndCover(const QString& entry) {
  // Observers learn the new entry also when its picture fails to load.
  const auto notify = qScopeGuard([] { emit Main->StateChanged(); });
  CurrentEntry = entry;
  // Nothing of the round before can be taken back once its picture is gone.
  Main->History.Clear();
  kit::PictureBox* area = Main->Image1;
  area->hide();
  const QString file = PictureFileOf(entry);
  area->ShowLoaded(Main->Preparer->Take(file, area->size()), file);
  int x = Main->width() - 2;
  if (Main->PlayerPanelShown()) x -= Main->Panel1->width();
  area->move(x / 2 - area->width() / 2, (Main->height() - 20) / 2 - area->height() / 2);
  CoverPicture();
  area->show();
  Main->Panel3->raise();
  ++Main->Rounds;
  emit Main->Played(TMain::PlayEvent::RoundStarted);
  PrepareNext();
}

}  // namespace

void NextPicture() { LoadAndCover(ChooseEntry()); }

void PreviousPicture() {
  kit::ListBox* list = Main->ListBox1;
  const int selected = list->ItemIndex();
  list->SetItemIndex(selected <= 0 ? list->Count() - 1 : selected - 1);
  LoadAndCover(list->Item(list->ItemIndex()));
}

QString FollowingEntry() {
  kit::ListBox* list = Main->ListBox1;
  return list->Count() == 0 ? QString() : list->Item(FollowingIndex());
}

void TMain::Button6Click() {
  if (!AllUncovered()) emit Played(PlayEvent::PictureUncovered);
  UncoverAll();
  emit StateChanged();
}

void TMain::Button7Click() { NextPicture(); }

void TMain::BtnDalejClick() {
  BtnDalej->hide();
  NextPicture();
}
