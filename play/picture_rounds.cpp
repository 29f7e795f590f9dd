// A round is the time one picture is on the window: the next entry is chosen, its picture loaded from
// the photo folder, placed and covered.
#include <QPushButton>

#include "data/Mstrings.h"
#include "data/game_file.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/text.h"
#include "play/Main_Form.h"

QString CurrentEntry;

namespace {

QString ChooseEntry() {
  kit::ListBox* list = Main->ListBox1;
  // Scoring play draws at random; the list's selection is the players' guess and stays.
  if (Main->PlayerPanelShown()) return list->Item(RandomBetween(1, list->Count()) - 1);
  // Presenter order: the selection is the place in the sequence.
  const int selected = list->ItemIndex();
  list->SetItemIndex(selected < 0 || selected == list->Count() - 1 ? 0 : selected + 1);
  if (list->ItemIndex() == 0) ShowBanner(QStringLiteral("Hráme od začiatku."));
  return list->Item(list->ItemIndex());
}

// A new round: the entry's picture loaded, placed and covered.
void LoadAndCover(const QString& entry) {
  CurrentEntry = entry;
  // Nothing of the round before can be taken back once its picture is gone.
  Main->History.Clear();
  kit::PictureBox* area = Main->Image1;
  area->hide();
  area->LoadFromFile(kit::ToQ(PhotoFolder) + u'/' + kit::ToQ(EntryFileName(kit::ToStd(CurrentEntry))));
  int x = Main->width() - 2;
  if (Main->PlayerPanelShown()) x -= Main->Panel1->width();
  area->move(x / 2 - area->width() / 2, (Main->height() - 20) / 2 - area->height() / 2);
  CoverPicture();
  area->show();
  Main->Panel3->raise();
}

}  // namespace

void NextPicture() { LoadAndCover(ChooseEntry()); }

void PreviousPicture() {
  kit::ListBox* list = Main->ListBox1;
  const int selected = list->ItemIndex();
  list->SetItemIndex(selected <= 0 ? list->Count() - 1 : selected - 1);
  LoadAndCover(list->Item(list->ItemIndex()));
}

void TMain::Button6Click() { UncoverAll(); }

void TMain::Button7Click() { NextPicture(); }

void TMain::BtnDalejClick() {
  BtnDalej->hide();
  NextPicture();
}
