// The stage draws the game: the panel of its mode, the tiles, the lists, the scores, the name on turn
// and the buttons, from the game's state; and shows each move as the room is to see it (sounds,
// banners, the taunt of a wrong guess).
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <utility>

#include "data/Mstrings.h"
#include "game/game.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/message_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "play/buzz_banner.h"
#include "play/console.h"
#include "play/sounds.h"
#include "play/standings_view.h"
#include "play/turn_clock.h"

using game::Event;
using game::Mode;

void TMain::ShowPanels(Mode mode) {
  // Hidden first: two panels at the right edge at once would squeeze the picture area.
  if (mode != Mode::ScoringPlay) Panel1->hide();
  if (mode != Mode::ScoringSetup) Panel2->hide();
  if (mode != Mode::Presenter) Panel3->hide();
  if (mode == Mode::ScoringPlay) Panel1->show();
  if (mode == Mode::ScoringSetup) Panel2->show();
  if (mode == Mode::Presenter) Panel3->show();
}

void TMain::ShowGoOn() {
  BtnDalej->show();
  // The guess button under it must not keep the keyboard: Space would guess again.
  BtnDalej->setFocus();
}

void TMain::DrawPlayers() {
  const game::State& state = Game->Now();
  QStringList names;
  for (const game::Player& player : state.players) names << player.name;
  const QStringList shown = ListBox2->Items();
  // Names added keep the host's selection; anything else, or another mode, starts the list afresh
  // with nothing selected.
  const bool sameMode = drawnMode_ == int(state.mode);
  drawnMode_ = int(state.mode);
  if (sameMode && names.size() > shown.size() && names.mid(0, shown.size()) == shown) {
    for (qsizetype i = shown.size(); i < names.size(); ++i) ListBox2->Add(names[i]);
  } else if (names != shown || !sameMode) {
    ListBox2->Clear();
    for (const QString& name : names) ListBox2->Add(name);
  }
  if (state.mode == Mode::ScoringPlay && ListBox2->ItemIndex() != state.turn) ListBox2->SetItemIndex(state.turn);
  ListBox2Click();
}

void TMain::DrawScores() {
  const game::State& state = Game->Now();
  if (state.mode != Mode::ScoringPlay) return;
  Pole->SetRowCount(int(state.players.size()) + 1);
  Pole->SetCell(0, 0, QStringLiteral("Hráč"));
  Pole->SetCell(1, 0, QStringLiteral("Skóre"));
  for (int i = 0; i < state.players.size(); ++i) {
    Pole->SetCell(0, i + 1, state.players[i].name);
    Pole->SetCell(1, i + 1, kit::ToQ(Int64ToText(state.players[i].score)));
  }
}

void TMain::DrawState() {
  const game::State& state = Game->Now();
  DrawPlayers();
  ShowPanels(state.mode);
  for (int i = 0; i < game::kTiles; ++i) {
    kit::Panel* tile = Tile(game::RowOf(i), game::ColumnOf(i));
    if (kit::Visible(tile) != state.covered[i]) tile->setVisible(state.covered[i]);
  }
  if (state.guesses != shownGuesses_) {
    ListBox1->Clear();
    for (const QString& entry : state.guesses) ListBox1->Add(entry);
    shownGuesses_ = state.guesses;
  }
  // In presenter mode the guess list's selection is the place in the order.
  const int selected = state.mode == Mode::Presenter ? state.position : state.guess;
  if (ListBox1->ItemIndex() != selected) ListBox1->SetItemIndex(selected);
  if (state.mode == Mode::ScoringPlay) Button1->setEnabled(state.guess >= 0);
  Button2->setEnabled(state.canPass);
  DrawScores();
  DrawStandings();
  if (state.mode == Mode::ScoringPlay && state.turnGiven && state.turn >= 0 && state.turn < state.players.size())
    Label2->SetCaption(state.players[state.turn].name);
  // A round that ends offers the go-on button again, though it may have outlived an earlier round.
  if (state.goOn && (!kit::Visible(BtnDalej) || std::exchange(roundEnded_, false))) {
    ShowGoOn();
  } else if (!state.goOn) {
    BtnDalej->hide();
  }
  Koniechry1->setEnabled(state.mode == Mode::ScoringPlay);
  emit StateChanged();
}

void TMain::DrawClock() {
  Odpocet->setVisible(Clock->Shown());
  if (!Clock->Shown()) return;
  Odpocet->setText(Clock->Text());
  // A style sheet, as the program's style draws labels past their palette.
  Odpocet->setStyleSheet(Clock->Ending() ? QStringLiteral("color: #e00000") : QString());
}

void TMain::DrawStandings() {
  const game::State& state = Game->Now();
  if (!state.Ended()) {
    Poradie->hide();
    return;
  }
  Poradie->Show(state.standings, state.facts);
  if (!kit::Visible(Poradie)) {
    Poradie->show();
    // Above the tiles and the picture of the last round.
    Poradie->raise();
  }
}

void TMain::OnPlayed(const Event& event) {
  switch (event.kind) {
    case Event::Kind::GameStarted:
      emit Played(PlayEvent::GameStarted);
      break;
    case Event::Kind::FromTheStart:
      ShowBanner(QStringLiteral("Hráme od začiatku."));
      break;
    case Event::Kind::RoundStarted:
      // The toolbar stays clickable above the new tiles and the banner.
      Panel3->raise();
      emit Played(PlayEvent::RoundStarted);
      PrepareNextWhenPainted();
      break;
    case Event::Kind::TileUncovered:
    case Event::Kind::PictureUncovered:
      emit Played(event.kind == Event::Kind::TileUncovered ? PlayEvent::TileUncovered : PlayEvent::PictureUncovered);
      if (event.scored) ShowBanner(QStringLiteral("Strata bodu!"));
      break;
    case Event::Kind::RoundOver:
      roundEnded_ = true;
      ShowBanner(QStringLiteral("Bol to ") + event.text);
      break;
    case Event::Kind::RightGuess:
      roundEnded_ = true;
      emit Played(PlayEvent::RightGuess);
      ShowBanner(QStringLiteral("Zisk desiatich bodov!"));
      break;
    case Event::Kind::WrongGuess:
      WrongGuessShown();
      break;
    case Event::Kind::Pass:
      emit Played(PlayEvent::Pass);
      ShowBanner(QStringLiteral("Pokračuje ďalší hráč."));
      break;
    case Event::Kind::TimeOut:
      ShowBanner(QStringLiteral("Čas vypršal!"));
      break;
    case Event::Kind::Buzzed:
      // Shown as the stage shows it, and on the host's console.
      Buzzer->Show(event.text);
      Konzola->ShowBuzz(event.text);
      break;
    case Event::Kind::GameEnded:
      Sound->PlayFanfare();
      break;
    case Event::Kind::SeatFreed:
      break;
  }
}

void TMain::WrongGuessShown() {
  static const char* const taunts[] = {"A vieš, že nemáš pravdu!", "To teda ani náhodou!", "Tesne vedľa!",
                                       "Zabudni!", "Mýliť sa je ľudské!"};
  // On the stage the charged score comes first, then the taunt, then the banner, and only then the next
  // player and the buttons. The taunt waits for the host outside the game's signals, so the move reaches
  // the journal and the phones while it is up.
  holding_ = true;
  DrawScores();
  emit Played(PlayEvent::WrongGuess);
  kit::OpenMessage(this, QString::fromUtf8(taunts[RandomBetween(1, 5) - 1]), [this] {
    const auto release = qScopeGuard([this] {
      holding_ = false;
      DrawState();
    });
    ShowBanner(QStringLiteral("Strata siedmych bodov!"));
  });
}
