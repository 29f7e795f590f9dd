// Taking back the steps of a scoring round: each tile click, guess and pass is recorded as the round's
// state before and after it, and undo and redo put one of these states back on the window.
#include "play/round_history.h"

#include <QPushButton>

#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "play/Main_Form.h"

void RoundHistory::Clear() {
  steps_.clear();
  done_ = 0;
}

void RoundHistory::Record(RoundState before, RoundState after) {
  steps_.resize(done_);
  steps_.push_back({std::move(before), std::move(after)});
  done_ = steps_.size();
}

const RoundState* RoundHistory::Undo() {
  if (done_ == 0) return nullptr;
  return &steps_[--done_].before;
}

const RoundState* RoundHistory::Redo() {
  if (done_ == steps_.size()) return nullptr;
  return &steps_[done_++].after;
}

RoundState TMain::SaveRound() const {
  RoundState state;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) state.covered[(r - 1) * 10 + c - 1] = kit::Visible(Tile(r, c));
  for (int row = 1; row < Pole->RowCount(); ++row) state.scores.append(Pole->Cell(1, row));
  state.onTurn = ListBox2->ItemIndex();
  state.onTurnCaption = Label2->Caption();
  state.guessEnabled = Button1->isEnabled();
  state.passEnabled = Button2->isEnabled();
  state.goOnShown = kit::Visible(BtnDalej);
  state.guess = ListBox1->ItemIndex();
  return state;
}

void TMain::RestoreRound(const RoundState& state) {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) Tile(r, c)->setVisible(state.covered[(r - 1) * 10 + c - 1]);
  for (int row = 1; row <= state.scores.size(); ++row) Pole->SetCell(1, row, state.scores[row - 1]);
  ListBox2->SetItemIndex(state.onTurn);
  Label2->SetCaption(state.onTurnCaption);
  Button1->setEnabled(state.guessEnabled);
  Button2->setEnabled(state.passEnabled);
  if (state.goOnShown && !kit::Visible(BtnDalej)) {
    ShowGoOn();
  } else {
    BtnDalej->setVisible(state.goOnShown);
  }
  ListBox1->SetItemIndex(state.guess);
  emit StateChanged();
}

void TMain::Undoable(const std::function<void()>& action) {
  // Outside scoring play nobody is on turn and nothing is scored: there is nothing to take back.
  if (!PlayerPanelShown()) {
    action();
    emit StateChanged();
    return;
  }
  RoundState before = SaveRound();
  action();
  History.Record(std::move(before), SaveRound());
  // What can be taken back has changed.
  emit StateChanged();
}

void TMain::Undo() {
  if (const RoundState* state = History.Undo()) RestoreRound(*state);
}

void TMain::Redo() {
  if (const RoundState* state = History.Redo()) RestoreRound(*state);
}
