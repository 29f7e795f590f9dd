// The scoring game: players, turns, the cost of tiles and the reward of guesses. Scores live only as
// text in the score table.
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "data/Mstrings.h"
#include "editor/Nazov_Form.h"
#include "kit/controls.h"
#include "kit/dialog.h"
#include "kit/list_box.h"
#include "kit/message_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "kit/text.h"
#include "play/Main_Form.h"

void TMain::ListBox2Click() {
  Button4->setEnabled(ListBox2->ItemIndex() >= 0);
  Button5->setEnabled(ListBox2->Count() >= 1);
  emit StateChanged();
}

void TMain::Button3Click() {
  if (Nazov->ShowModal() == kit::ResultOk) ListBox2->Add(Nazov->Edit1->text());
  ListBox2Click();
}

void TMain::Button4Click() {
  ListBox2->Delete(ListBox2->ItemIndex());
  ListBox2Click();
}

void TMain::Button5Click() {
  Panel2->hide();
  Panel1->show();
  Panel3->hide();
  ListBox1Click();
  const int players = ListBox2->Count();
  Pole->SetRowCount(players + 1);
  Pole->SetCell(0, 0, QStringLiteral("Hráč"));
  Pole->SetCell(1, 0, QStringLiteral("Skóre"));
  for (int i = 1; i <= players; ++i) {
    Pole->SetCell(0, i, ListBox2->Item(i - 1));
    Pole->SetCell(1, i, QStringLiteral("0"));
  }
  // The turn then wraps from the last name to the first.
  ListBox2->SetItemIndex(players - 1);
  emit Played(PlayEvent::GameStarted);
  NextPicture();
  DalsiHrac();
  emit StateChanged();
}

void TMain::ListBox1Click() {
  Button1->setEnabled(ListBox1->ItemIndex() >= 0);
  emit StateChanged();
}

void TMain::DalsiHrac() {
  Button2->setEnabled(false);
  int next = ListBox2->ItemIndex() + 1;
  if (next > ListBox2->Count() - 1) next = 0;
  ListBox2->SetItemIndex(next);
  Label2->SetCaption(ListBox2->Item(ListBox2->ItemIndex()));
}

void TMain::ChangeScore(int change) {
  const int row = ListBox2->ItemIndex() + 1;
  Pole->SetCell(1, row, kit::ToQ(Int64ToText(TextToInt(kit::ToStd(Pole->Cell(1, row))) + change)));
}

void TMain::ShowGoOn() {
  BtnDalej->show();
  // The guess button under it must not keep the keyboard: Space would guess again and score twice.
  BtnDalej->setFocus();
}

void TMain::PanelClick(kit::Panel* Sender) {
  const auto notify = qScopeGuard([this] { emit StateChanged(); });
  Button2->setEnabled(true);
  Sender->hide();
  const bool whole = AllUncovered();
  emit Played(whole ? PlayEvent::PictureUncovered : PlayEvent::TileUncovered);
  // Outside scoring play (presenter mode, or tiles left over while players are entered) a tile only
  // uncovers: nobody is on turn to pay for it or to end the round.
  if (!PlayerPanelShown()) return;
  ChangeScore(-1);
  ShowBanner(QStringLiteral("Strata bodu!"));
  if (whole && !PresenterToolbarShown()) {
    DalsiHrac();
    ShowBanner(QStringLiteral("Bol to ") + CurrentEntry);
    ShowGoOn();
  }
}

void TMain::Button1Click() {
  static const char* const taunts[] = {"A vieš, že nemáš pravdu!", "To teda ani náhodou!", "Tesne vedľa!",
                                       "Zabudni!", "Mýliť sa je ľudské!"};
  const auto notify = qScopeGuard([this] { emit StateChanged(); });
  if (ListBox1->Item(ListBox1->ItemIndex()) == CurrentEntry) {
    emit Played(PlayEvent::RightGuess);
    UncoverAll();
    ShowBanner(QStringLiteral("Zisk desiatich bodov!"));
    ChangeScore(10);
    ShowGoOn();
  } else {
    ChangeScore(-7);
    emit Played(PlayEvent::WrongGuess);
    kit::ShowMessage(QString::fromUtf8(taunts[RandomBetween(1, 5) - 1]));
    ShowBanner(QStringLiteral("Strata siedmych bodov!"));
  }
  DalsiHrac();
}

void TMain::Button2Click() {
  emit Played(PlayEvent::Pass);
  ShowBanner(QStringLiteral("Pokračuje ďalší hráč."));
  DalsiHrac();
  emit StateChanged();
}
