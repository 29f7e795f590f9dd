#pragma once
// The game window: the stage of both ways to play, its menu and its four modes.
#include <QMainWindow>
#include <functional>

#include "play/round_history.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScreen;

namespace kit {
class Aligner;
class Label;
class ListBox;
class OpenDialog;
class Panel;
class PictureBox;
class StringGrid;
class Timer;
}  // namespace kit

namespace picture {
class PicturePreparer;
}

class TMain : public QMainWindow {
  Q_OBJECT
public:
  TMain();

  // The area below the menu bar; the controls and the cover tiles lie on it.
  QWidget* Client;
  kit::Aligner* Aligner;

  kit::PictureBox* Image1;
  kit::Panel* Panel1;
  kit::Label* Label1;
  kit::Label* Label2;
  kit::Label* Label3;
  kit::ListBox* ListBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  kit::Label* Label5;
  kit::StringGrid* Pole;
  QPushButton* BtnDalej;
  kit::Panel* Panel2;
  kit::Label* Label4;
  kit::ListBox* ListBox2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  kit::Panel* PanelText;
  QLabel* LabelText;
  kit::Panel* Panel3;
  QPushButton* Button6;
  QPushButton* Button7;
  // The tile being called from the keyboard in presenter mode.
  kit::Panel* CallBox;

  QMenu* Hra2;
  QMenu* Hra1;
  QAction* Bodovanie1;
  QAction* Skre1;
  QAction* Vytvorihru1;
  QAction* Zmenivytvorenhru1;
  // Opens the phones' window; start-up connects it, since play knows nothing of the phones.
  QAction* Hrismobilmi1;
  QAction* N1;
  QAction* Zavrie1;
  QAction* Oprograme1;
  kit::OpenDialog* OpenDialog1;
  // Reads the next round's picture while this round's is on screen.
  picture::PicturePreparer* Preparer;
  // The entry drawn ahead for the next round of scoring play; empty when none is.
  QString DrawnEntry;
  kit::Timer* TimerText;
  kit::Timer* TimerBlikaj;
  // Pictures covered so far: each new picture is a new round.
  int Rounds = 0;

  // The picture area of scoring play when the window fills that screen: its available area less the
  // player panel and the menu bar.
  QSize ScoringPictureRoom(const QScreen* screen) const;

  // The modes are the visible panels; other parts ask only these two tests.
  bool PlayerPanelShown() const;
  bool PresenterToolbarShown() const;

  // Window, menu and modes.
  void FormCreate();
  void Bodovanie1Click();
  void Skre1Click();
  void Zavrie1Click();
  void Oprograme1Click();
  void Vytvorihru1Click();
  void Zmenivytvorenhru1Click();

  // Banner and blinking name.
  void FormShow();
  void TimerTextTimer();
  void TimerBlikajTimer();

  // Picture rounds.
  void Button6Click();
  void Button7Click();
  void BtnDalejClick();

  // Scoring game.
  void ListBox1Click();
  void ListBox2Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void PanelClick(kit::Panel* Sender);
  void DalsiHrac();

  // Taking back the steps of a scoring round; a new picture starts the round's history afresh.
  RoundHistory History;
  void Undo();
  void Redo();

signals:
  // What the stage shows of the game may have changed: a tile, a score, the turn, a new picture, the
  // players list or the guess list's selection. Emitted after the change, once per step or more.
  void StateChanged();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void OpenGame(bool presenter);
  void ChangeScore(int change);
  void ShowGoOn();
  // Runs a tile click, guess or pass so that scoring play can take it back.
  void Undoable(const std::function<void()>& action);
  RoundState SaveRound() const;
  void RestoreRound(const RoundState& state);
  void BuildMenu();
  bool shown_ = false;
};

extern TMain* Main;

// The entry whose picture is on screen.
extern QString CurrentEntry;

// Cover tiles.
QString TileName(int row, int column);
kit::Panel* Tile(int row, int column);
void CoverPicture();
void UncoverAll();
bool AllUncovered();

// Picture rounds and the banner.
void NextPicture();
// Presenter order one entry back, the first wrapping to the last; no banner.
void PreviousPicture();
void ShowBanner(const QString& text);
