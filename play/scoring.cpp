// The scoring game's handlers: players entered, play started, tiles, guesses and passes, each turned
// into the game's command. The rules and the scores are the game's.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "kit/Nazov_Form.h"
#include "game/game.h"
#include "kit/dialog.h"
#include "kit/list_box.h"
#include "kit/message_box.h"
#include "kit/panel.h"
#include "play/Main_Form.h"

using game::Command;

void TMain::ListBox2Click() {
  Button4->setEnabled(ListBox2->ItemIndex() >= 0);
  Button5->setEnabled(ListBox2->Count() >= 1);
}

void TMain::Button3Click() {
  if (Nazov->ShowModal() == kit::ResultOk) Run(Command::AddPlayer(Nazov->Edit1->text()));
  ListBox2Click();
}

void TMain::Button4Click() {
  Run(Command::RemovePlayer(ListBox2->ItemIndex()));
  ListBox2Click();
}

void TMain::Button5Click() { Run(Command::StartPlay(CasNaTah->value())); }

void TMain::ListBox1Click() {
  const int row = ListBox1->ItemIndex();
  Run(Command::SelectGuess(row, row >= 0 ? ListBox1->Item(row) : QString()));
}

void TMain::PanelClick(kit::Panel* Sender) { Run(Command::Uncover(TileIndex(Sender))); }

void TMain::Button1Click() { Run(Command::Guess()); }

void TMain::Button2Click() { Run(Command::Pass()); }

void TMain::Koniechry1Click() {
  // A key or a click that came after the game had already ended asks nothing.
  if (Game->Now().mode != game::Mode::ScoringPlay) return;
  // The question is a modal window over the stage: the phones' moves wait until it is answered.
  if (!kit::AskYesNo(QStringLiteral("Ukončiť hru a ukázať poradie?"))) return;
  Run(Command::EndGame());
}

void TMain::Undo() { Run(Command::Undo()); }

void TMain::Redo() { Run(Command::Redo()); }
