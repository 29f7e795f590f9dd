#pragma once
// The host's console "Moderátor": a window for the host's screen beside the stage, showing what the
// room must not see (the answer, the next name, the whole picture under its tiles) and the controls.
// It keeps no game state: it draws the game's state whenever the stage has drawn it, and its clicks
// and keys run the game's commands.
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QSpinBox;
class QLabel;
class QTimer;
class QPushButton;
class QScreen;
class StagePreview;
class TMain;

class TKonzola : public QWidget {
  Q_OBJECT
public:
  // A window of its own, owned by the stage and kept above it; hidden until opened.
  explicit TKonzola(TMain* stage);

  QLabel* KonzolaOdpoved;      // the answer, or "Hra ešte nezačala."
  QLabel* KonzolaDalsi;        // presenter mode: "Ďalej: <name>"
  QCheckBox* KonzolaUkazat;    // shown while the console shares the stage's screen
  StagePreview* KonzolaNahlad;
  QLabel* KonzolaSkore;        // scoring play: every player with the score
  QPushButton* KonzolaDalej;
  QPushButton* KonzolaSpat;
  QPushButton* KonzolaOdkry;
  QPushButton* KonzolaUndo;
  QPushButton* KonzolaRedo;
  QPushButton* KonzolaPrehodit;
  QPushButton* KonzolaKoniec;  // "Koniec hry", as the stage's menu item
  QLabel* KonzolaPoradie;      // the standings and the facts of the game that ended
  QLabel* KonzolaViem;         // presenter mode: who pressed a phone's buzzer first, for three seconds
  QLabel* KonzolaOdpocet;      // the turn's clock, as the stage shows it
  QPushButton* KonzolaPauza;   // "Pauza" / "Pokračovať": the turn's clock
  QCheckBox* KonzolaSamo;      // presenter mode: "Odkrývať samo"
  QSpinBox* KonzolaTempo;      // its seconds a tile
  QLabel* KonzolaSamoStav;     // "Odkrýva sa samo, 3 s" and the next tile's time

  // Opened or closed by the host (F5, the menu item): whether it opens by itself follows the choice.
  void ShowByHand(bool show);
  // The start of a game: opens with two screens or more, unless the host closed it by hand.
  void ShowBySelf();
  // "Prehodiť obrazovky": the stage and the console trade screens, both maximised again.
  void Swap();
  // After a screen went away (a projector unplugged): the stage maximised on a screen that is left, and
  // the console, if open, on another one or as a window on the same one. Play goes on untouched.
  void FitToScreens();

  // The first buzzer of a picture, shown as the stage shows it: "Viem!: <name>" for three seconds.
  void ShowBuzz(const QString& name);

  // True while the console lies on the stage's screen, where the room may see it.
  bool SharesStageScreen() const;
  // True while the answer is hidden from the room: on the stage's screen with "Ukázať odpoveď" unchecked.
  bool AnswerHidden() const;

  // Reads the stage again.
  void Refresh();
  void DrawClock();
  void DrawSelfUncover();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Shows the console on its screen: maximised on another screen than the stage's, or with one screen
  // as a window of its remembered place and size.
  void Place();
  void ShowAsWindow(QScreen* screen);
  // Unchecks "Ukázať odpoveď" when the console has just come onto the stage's screen.
  void CheckSharing();
  void RememberPlace();

  TMain* stage_;
  QTimer* buzzShown_;
  QPointer<QAction> menuItem_;  // "Obrazovka moderátora", checked while the console shows
  bool sharing_ = false;
};

// The screen that holds most of a window, by its middle; the primary screen when none does.
QScreen* ScreenOf(const QWidget* window);
