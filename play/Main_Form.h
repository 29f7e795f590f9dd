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
class Sounds;
class TKonzola;

namespace kit {
class Aligner;
class Label;
class ListBox;
class OpenDialog;
class SaveDialog;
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

  // What happens in play, told to whoever follows the game beside the stage.
  enum class PlayEvent {
    GameStarted,       // "Hráme!", or a game read for presenter mode; its first round follows
    RoundStarted,      // a new picture lies covered on the stage
    TileUncovered,     // one tile, the picture still partly covered
    PictureUncovered,  // the last tile, or "Odkry celý obrázok" over a covered tile
    RightGuess,
    WrongGuess,
    Pass,
  };
  Q_ENUM(PlayEvent)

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
  QAction* Poslahru1;
  QAction* Obrazovkamodertora1;
  // Opens the phones' window; start-up connects it, since play knows nothing of the phones.
  QAction* Hrismobilmi1;
  QAction* Zvuky1;
  QAction* N1;
  QAction* Zavrie1;
  QAction* Oprograme1;
  kit::OpenDialog* OpenDialog1;
  // Where "Poslať hru…" saves the bundle.
  kit::SaveDialog* SaveDialog1;
  // Reads the next round's picture while this round's is on screen.
  picture::PicturePreparer* Preparer;
  // The entry drawn ahead for the next round of scoring play; empty when none is.
  QString DrawnEntry;
  kit::Timer* TimerText;
  kit::Timer* TimerBlikaj;
  // The host's console, a window of its own beside the stage; hidden until opened.
  TKonzola* Konzola;
  Sounds* Sound;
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
  void Poslahru1Click();
  // Opens a game or bundle given on the command line in presenter mode; one that cannot be opened
  // raises and leaves the window as it was.
  void OpenGiven(const QString& file);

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
  // Observers of the game (the host's console, the players' phones) are told here and read the state
  // from the window again; none keeps a copy of it. Both are emitted on the GUI thread, directly, at
  // every change, possibly several times in one action; a connected handler must not throw.
  // The state the stage shows changed: a tile, the picture and its entry, the scores, the player on
  // turn, the round's end, the mode, the players list, the guess list's selection, what can be taken
  // back or done again.
  void StateChanged();
  // An event of play as it happens, before its StateChanged; a wrong guess before its message box.
  void Played(TMain::PlayEvent event);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void OpenGame(bool presenter);
  // Shows OpenDialog1 in the photo folder with this filter; true when a file was chosen.
  bool ChooseGame(const QString& filter);
  // Opens the game file for the scoring game or in presenter mode.
  void PlayGame(const QString& path, bool presenter);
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
// The entry that the next picture of presenter order shows; empty for an empty guess list.
QString FollowingEntry();
void ShowBanner(const QString& text);
