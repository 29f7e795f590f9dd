#pragma once
// The game window: the stage of both ways to play, its menu and its four modes.
#include <QMainWindow>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScreen;
class QSpinBox;
class BuzzBanner;
class StandingsView;
class Sounds;
class TKonzola;
class TurnClock;
class SelfUncover;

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

namespace game {
class Game;
struct Command;
struct Event;
struct PictureLoad;
struct Result;
enum class Mode;
}  // namespace game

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
    ClockTick,         // one of the last five seconds of a turn's clock
  };
  Q_ENUM(PlayEvent)

  // The area below the menu bar; the controls and the cover tiles lie on it.
  QWidget* Client;
  kit::Aligner* Aligner;

  kit::PictureBox* Image1;
  kit::Panel* Panel1;
  kit::Label* Label1;
  kit::Label* Label2;
  // The turn's clock on Label1's line; shown only in a game with a clock.
  QLabel* Odpocet;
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
  kit::Label* Label6;
  // "Čas na ťah:": the clock of each turn for the next "Hráme!", 0 for "bez limitu".
  QSpinBox* CasNaTah;
  kit::Panel* PanelText;
  QLabel* LabelText;
  kit::Panel* Panel3;
  QPushButton* Button6;
  QPushButton* Button7;
  // The tile being called from the keyboard in presenter mode.
  kit::Panel* CallBox;
  // The standings of the game that ended, over the picture area while they are on show.
  StandingsView* Poradie;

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
  // "Koniec hry": enabled while a scoring game is in play.
  QAction* Koniechry1;
  QAction* Vsledky1;
  QAction* N1;
  QAction* Zavrie1;
  QAction* Oprograme1;
  kit::OpenDialog* OpenDialog1;
  // Where "Poslať hru…" saves the bundle.
  kit::SaveDialog* SaveDialog1;
  // Reads the next round's picture while this round's is on screen.
  picture::PicturePreparer* Preparer;
  // The game itself: the window draws its state and turns clicks into its commands.
  game::Game* Game;
  kit::Timer* TimerText;
  kit::Timer* TimerBlikaj;
  // The host's console, a window of its own beside the stage; hidden until opened.
  TKonzola* Konzola;
  Sounds* Sound;
  // The clock of each turn in scoring play.
  TurnClock* Clock;
  // Presenter mode: the picture uncovering itself.
  SelfUncover* Samo;
  // The first phone's buzzer on a picture, over the picture for three seconds.
  BuzzBanner* Buzzer;

  // The picture area of scoring play when the window fills that screen: its available area less the
  // player panel and the menu bar.
  QSize ScoringPictureRoom(const QScreen* screen) const;

  // The windows above play that the menu opens, given by start-up: the game editor, empty or with the
  // game chosen, and the about window.
  std::function<void()> NewGame;
  std::function<void(const QString&)> ChangeGame;
  std::function<void()> ShowAbout;
  // The window of the kept results, given by start-up as well.
  std::function<void()> ShowResults;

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
  // "Koniec hry" from the menu or the console: asks first, then ends the game with its standings.
  void Koniechry1Click();
  void Vsledky1Click();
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

  // Taking back the steps of a scoring round; a new picture starts the round's history afresh.
  void Undo();
  void Redo();

  // Puts a game brought back from the journal on the stage: the picture of its round under the tiles
  // as they lie, and the next picture read ahead. Its moves show no sound or banner again.
  void ShowBroughtBack();

  // Runs a command of the game from any of the host's inputs. A command that stops short (a picture
  // that cannot be shown, an empty guess list) raises its message, so that the running handler ends
  // and the message box tells it; a refused one does nothing.
  game::Result Run(const game::Command& command);

signals:
  // Observers of the stage (the host's console) are told here; the game's state is read from Game.
  // Both are emitted on the GUI thread, directly; a connected handler must not throw.
  // The stage has drawn a new state of the game.
  void StateChanged();
  // An event of play as it happens, before its StateChanged; a wrong guess before its message box.
  void Played(TMain::PlayEvent event);

protected:
  void showEvent(QShowEvent* event) override;
  // A modal window over the stage holds the phones' moves until the host has answered it.
  bool event(QEvent* event) override;

private:
  void OpenGame(bool presenter);
  // Shows OpenDialog1 in the photo folder with this filter; true when a file was chosen.
  bool ChooseGame(const QString& filter);
  // Opens the game file for the scoring game or in presenter mode.
  void PlayGame(const QString& path, bool presenter);
  void ShowGoOn();
  void BuildMenu();
  // The stage's part of a round: the entry's picture loaded, placed and covered.
  game::PictureLoad LoadPicture(const QString& entry, game::Mode mode);
  // The panel of the mode, the others hidden.
  void ShowPanels(game::Mode mode);
  // Draws the game's state: panels, tiles, lists, scores, the turn's name, the buttons.
  void DrawState();
  void DrawPlayers();
  void DrawScores();
  // "Poradie" over the picture area while the standings of an ended game are on show.
  void DrawStandings();
  void DrawClock();
  // What the stage shows of a move: sounds, banners, the taunt.
  void OnPlayed(const game::Event& event);
  void WrongGuessShown();
  // Reads the picture of the round after this one while this one is on screen.
  void PrepareNext();
  // PrepareNext once the new round is painted, so that reading ahead never delays the picture shown.
  void PrepareNextWhenPainted();
  // Handles what PrepareNextWhenPainted posted; false for any other event.
  bool PrepareEvent(QEvent* event);
  bool shown_ = false;
  bool preparePosted_ = false;
  // While the stage shows a wrong guess step by step, it draws the state only at the end.
  bool holding_ = false;
  QStringList shownGuesses_;
  int drawnMode_ = -1;
  bool roundEnded_ = false;
};

extern TMain* Main;

// The entry whose picture is on screen; empty before the first round.
QString CurrentEntry();
// The stage's tile of a tile number of the game (0 is A 1), and back.
int TileIndex(const kit::Panel* tile);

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
