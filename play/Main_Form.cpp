/*
 * Builds and wires the game window: the picture area, the player and names panels, the banner, the
 * presenter toolbar and the standings view, all children of Client laid out by the Aligner, plus
 * the menu, the file dialogs and the game object. Button, list, timer and menu clicks go to the
 * handler methods. The game's Played and Changed signals drive OnPlayed and DrawState. Opening a
 * game runs ChooseGame, then GameFileFor, then PlayGame, which reads the file's entries into an
 * open command for Run; Run raises PortrixError when the game reports a failure.
 */
#include "play/Main_Form.h"

#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>

#include "data/Mstrings.h"
#include "data/errors.h"
#include "data/game_file.h"
#include "game/game.h"
#include "kit/aligner.h"
#include "kit/controls.h"
#include "kit/events.h"
#include "kit/guard.h"
#include "kit/list_box.h"
#include "kit/open_dialog.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/settings.h"
#include "picture/preparer.h"
#include "kit/string_grid.h"
#include "kit/text.h"
#include "kit/timer.h"
#include "play/buzz_banner.h"
#include "play/console.h"
#include "play/game_files.h"
#include "play/host_keys.h"
#include "play/self_uncover.h"
#include "play/sounds.h"
#include "play/standings_view.h"
#include "play/turn_clock.h"

// The window reached by the play files' free functions, such as ShowBanner; null until assigned.
TMain* Main = nullptr;

namespace {

// Settings key of the turn's seconds. It is read once in the constructor and written only when the
// spin box holds a multiple of 15.
const QString kTurnSecondsKey = QStringLiteral("Main/CasNaTah");

// Every command that opens a game to play or change it takes a bundle as well.
const QString kGamesAndBundles = QStringLiteral("Vytvorené hry|*.pxg;*.pxz");

// Bold face used for the blinking name (21 pixels) and the banner text (37 pixels).
QFont BookmanBold(int pixelHeight) { return kit::MakeFont(QStringLiteral("Bookman Old Style"), pixelHeight, true); }

// Keeps the banner's label filling the banner inside its edge.
class FillInside : public QObject {
public:
  // Parented to the frame, so the filter is deleted with it.
  FillInside(QFrame* frame, QWidget* inner) : QObject(frame), frame_(frame), inner_(inner) {
    frame->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // contentsRect leaves out the frame's border, so the label never paints over the edge.
    // Returning false lets the frame still handle its own resize.
    if (event->type() == QEvent::Resize) inner_->setGeometry(frame_->contentsRect());
    return false;
  }

private:
  QFrame* frame_;
  QWidget* inner_;
};

}  // namespace

// Order matters: the Aligner must exist before widgets are aligned, and BuildMenu must run before
// Zvuky1 is checked and before the menu bar's height is used in resize.
TMain::TMain() {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("Portrix"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  Client->setBackgroundRole(QPalette::Button);
  Client->setAutoFillBackground(true);
  setCentralWidget(Client);
  Aligner = new kit::Aligner(Client);

  // Created bottom to top: the picture area, the three panels, the banner, the presenter toolbar.
  Image1 = new kit::PictureBox(Client);
  Image1->setObjectName(QStringLiteral("Image1"));
  // Never the person's name: a screen reader would give the answer away.
  Image1->setAccessibleName(QStringLiteral("Obrázok"));
  // A new user's first window would otherwise be a menu bar over nothing.
  Image1->SetHint(QStringLiteral("Hra → Hrať novú hru → Bodovanie alebo Kufor\n"
                                 "Hra → Vytvoriť hru: nová hra z vašich fotografií"));
  Aligner->SetAlign(Image1, kit::Align::Client);

  Panel1 = new kit::Panel(Client, QStringLiteral("Panel1"));
  Panel1->resize(185, 369);
  Panel1->hide();
  Aligner->SetAlign(Panel1, kit::Align::Right);
  Label1 = new kit::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Hrá hráč (ka):"), {8, 8});
  Label2 = new kit::Label(Panel1, QStringLiteral("Label2"), QStringLiteral("Label2"), {8, 32});
  Label2->setFont(BookmanBold(21));
  Label2->SetCaption(Label2->Caption());
  Odpocet = new QLabel(Panel1);
  Odpocet->setObjectName(QStringLiteral("Odpocet"));
  Odpocet->setGeometry(112, 8, 65, 17);
  Odpocet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Odpocet->hide();
  Label3 = new kit::Label(Panel1, QStringLiteral("Label3"), QStringLiteral("Hádam, že to môže byť:"), {8, 80});
  // Unsorted: it shows the game's guess list in the game's order, so that its rows are the game's rows.
  ListBox1 = new kit::ListBox(Panel1, QStringLiteral("ListBox1"));
  ListBox1->setGeometry(8, 104, 169, 97);
  Button1 = kit::MakeButton(Panel1, QStringLiteral("Button1"), QStringLiteral("Je to on?"), {8, 208, 169, 25});
  Button2 = kit::MakeButton(Panel1, QStringLiteral("Button2"), QStringLiteral("Neviem..."), {8, 248, 169, 25});
  Button2->setEnabled(false);
  Label5 = new kit::Label(Panel1, QStringLiteral("Label5"), QStringLiteral("Skóre:"), {8, 296});
  Pole = new kit::StringGrid(Panel1, QStringLiteral("Pole"), 2, 15);
  Pole->setGeometry(8, 320, 160, 137);
  Pole->SetColumnWidth(0, 87);
  Pole->SetColumnWidth(1, 44);
  // When shown, it spans y 72 to 281 and covers Label3, ListBox1 and both guess buttons. It
  // therefore replaces the guessing controls rather than sitting beside them.
  BtnDalej = kit::MakeButton(Panel1, QStringLiteral("BtnDalej"), QStringLiteral("Poďme ďalej..."), {8, 72, 169, 209});
  BtnDalej->setFont(kit::MakeFont(QStringLiteral("MS Sans Serif"), 19));
  BtnDalej->hide();

  Panel2 = new kit::Panel(Client, QStringLiteral("Panel2"));
  Panel2->resize(185, 369);
  Panel2->hide();
  Aligner->SetAlign(Panel2, kit::Align::Right);
  Label4 = new kit::Label(Panel2, QStringLiteral("Label4"), QStringLiteral("Mená hráčov:"), {16, 8});
  ListBox2 = new kit::ListBox(Panel2, QStringLiteral("ListBox2"));
  ListBox2->setGeometry(16, 32, 153, 145);
  Button3 = kit::MakeButton(Panel2, QStringLiteral("Button3"), QStringLiteral("Pridať"), {16, 184, 75, 25});
  Button4 = kit::MakeButton(Panel2, QStringLiteral("Button4"), QStringLiteral("Odstrániť"), {96, 184, 75, 25});
  Button5 = kit::MakeButton(Panel2, QStringLiteral("Button5"), QStringLiteral("Hráme!"), {56, 232, 75, 25});
  Label6 = new kit::Label(Panel2, QStringLiteral("Label6"), QStringLiteral("Čas na ťah:"), {16, 336});
  CasNaTah = new QSpinBox(Panel2);
  CasNaTah->setObjectName(QStringLiteral("CasNaTah"));
  CasNaTah->setGeometry(16, 352, 153, 21);
  // 0 to 180 in steps of 15. At 0 the spin box shows the special text instead of "0 s".
  CasNaTah->setRange(0, 180);
  CasNaTah->setSingleStep(15);
  CasNaTah->setSpecialValueText(QStringLiteral("bez limitu"));
  CasNaTah->setSuffix(QStringLiteral(" s"));
  // Typed digits count once the field is left, so that "4" on the way to "45" is not taken.
  CasNaTah->setKeyboardTracking(false);
  // Runs before the valueChanged connection further down, so a stored value is neither rounded nor
  // written back here. Qt clamps it into 0..180.
  CasNaTah->setValue(kit::Settings().value(kTurnSecondsKey, 0).toInt());

  PanelText = new kit::Panel(Client, QStringLiteral("PanelText"));
  PanelText->setGeometry(32, 280, 137, 73);
  PanelText->hide();
  LabelText = new QLabel(QStringLiteral("LabelText"), PanelText);
  LabelText->setObjectName(QStringLiteral("LabelText"));
  LabelText->setTextFormat(Qt::PlainText);
  LabelText->setAlignment(Qt::AlignCenter);
  LabelText->setWordWrap(false);
  LabelText->setFont(BookmanBold(37));
  // Sets the first geometry by hand; the FillInside filter then follows later resizes.
  LabelText->setGeometry(PanelText->contentsRect());
  new FillInside(PanelText, LabelText);

  Panel3 = new kit::Panel(Client, QStringLiteral("Panel3"));
  Panel3->setGeometry(0, 0, 225, 25);
  Panel3->hide();
  // The two 113-wide buttons overlap by one pixel at x 112. CallBox starts 8 pixels right of the
  // 225-wide toolbar.
  Button6 = kit::MakeButton(Panel3, QStringLiteral("Button6"), QStringLiteral("Odkry celý obrázok"), {0, 0, 113, 25});
  Button7 = kit::MakeButton(Panel3, QStringLiteral("Button7"), QStringLiteral("Ďalší obrázok"), {112, 0, 113, 25});
  CallBox = new kit::Panel(Client, QStringLiteral("CallBox"));
  CallBox->setGeometry(233, 0, 57, 25);
  CallBox->setFont(kit::MakeFont(QStringLiteral("Bookman Old Style"), 15));
  CallBox->hide();
  Poradie = new StandingsView(Client);
  Poradie->hide();
  Aligner->SetAlign(Poradie, kit::Align::Client);

  BuildMenu();
  OpenDialog1 = new kit::OpenDialog(this, QStringLiteral("OpenDialog1"), kGamesAndBundles, QStringLiteral("pxg"));
  // A game saved under an empty name is ".pxg", a hidden file here, and must still be found.
  OpenDialog1->ListHidden = true;
  SaveDialog1 = new kit::SaveDialog(this, QStringLiteral("SaveDialog1"), QStringLiteral("Balík hry|*.pxz"),
                                    QStringLiteral("pxz"));
  Preparer = new picture::PicturePreparer(this);
  Image1->SetPreparer(Preparer);
  // Scoring play draws its pictures with the program's generator, seeded at start.
  Game = new game::Game([](int count) { return int(RandomBetween(1, count)) - 1; }, this);
  Game->setObjectName(QStringLiteral("Game"));
  // The game asks the window to load each entry's picture through this callback.
  Game->SetLoader([this](const QString& entry, game::Mode mode) { return LoadPicture(entry, mode); });
  connect(Game, &game::Game::Played, this, kit::Guarded([this](const game::Event& event) { OnPlayed(event); }));
  connect(Game, &game::Game::Changed, this, kit::Guarded([this] {
            // While holding_ is set, Changed does not redraw, so a wrong guess is not drawn before
            // the stage has finished showing it.
            if (!holding_) DrawState();
          }));
  // TimerText hides the banner and stops on its first tick. TimerBlikaj toggles Label2 on every
  // tick once FormShow starts it.
  TimerText = new kit::Timer(this, QStringLiteral("TimerText"), 750);
  TimerBlikaj = new kit::Timer(this, QStringLiteral("TimerBlikaj"), 100);

  // The client area of the window when it is not maximised.
  resize(556, 369 + menuBar()->sizeHint().height());

  kit::OnClick(Button1, [this] { Button1Click(); });
  kit::OnClick(Button2, [this] { Button2Click(); });
  kit::OnClick(Button3, [this] { Button3Click(); });
  kit::OnClick(Button4, [this] { Button4Click(); });
  kit::OnClick(Button5, [this] { Button5Click(); });
  kit::OnClick(Button6, [this] { Button6Click(); });
  kit::OnClick(Button7, [this] { Button7Click(); });
  kit::OnClick(BtnDalej, [this] { BtnDalejClick(); });
  ListBox1->OnClick([this] { ListBox1Click(); });
  ListBox2->OnClick([this] { ListBox2Click(); });
  TimerText->OnTimer([this] { TimerTextTimer(); });
  TimerBlikaj->OnTimer([this] { TimerBlikajTimer(); });
  new HostKeys(this);
  Sound = new Sounds(this);
  // Zvuky1 already exists because BuildMenu ran earlier; its check mark starts from the stored
  // sound setting.
  Zvuky1->setChecked(Sound->On());
  Clock = new TurnClock(this);
  connect(Clock, &TurnClock::Changed, this, kit::Guarded([this] { DrawClock(); }));
  connect(CasNaTah, &QSpinBox::valueChanged, this, kit::Guarded([this](int seconds) {
            // Only whole steps of 15 seconds.
            const int step = (seconds + 7) / 15 * 15;
            if (step != seconds) {
              CasNaTah->setValue(step);
            } else {
              kit::Settings().setValue(kTurnSecondsKey, seconds);
            }
          }));
  Samo = new SelfUncover(this);
  Konzola = new TKonzola(this);
  Buzzer = new BuzzBanner(this);
}

void TMain::BuildMenu() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // Keeps the menu inside the frameless window instead of a platform menu bar.
  MainMenu1->setNativeMenuBar(false);
  // Names each action for lookup by object name and returns it, so creation and naming fit on one
  // line.
  const auto item = [](QAction* action, const char* name) {
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  Hra2 = MainMenu1->addMenu(QStringLiteral("Hra"));
  Hra2->setObjectName(QStringLiteral("Hra2"));
  Hra1 = Hra2->addMenu(QStringLiteral("Hrať novú hru"));
  Hra1->setObjectName(QStringLiteral("Hra1"));
  Bodovanie1 = item(Hra1->addAction(QStringLiteral("Bodovanie")), "Bodovanie1");
  Skre1 = item(Hra1->addAction(QStringLiteral("Kufor")), "Skre1");
  Vytvorihru1 = item(Hra2->addAction(QStringLiteral("Vytvoriť hru")), "Vytvorihru1");
  Zmenivytvorenhru1 = item(Hra2->addAction(QStringLiteral("Zmeniť vytvorenú hru")), "Zmenivytvorenhru1");
  Poslahru1 = item(Hra2->addAction(QStringLiteral("Poslať hru…")), "Poslahru1");
  Obrazovkamodertora1 = item(Hra2->addAction(QStringLiteral("Obrazovka moderátora")), "Obrazovkamodertora1");
  Obrazovkamodertora1->setCheckable(true);
  Obrazovkamodertora1->setShortcut(Qt::Key_F5);
  Hrismobilmi1 = item(Hra2->addAction(QStringLiteral("Hráči s mobilmi…")), "Hrismobilmi1");
  Zvuky1 = item(Hra2->addAction(QStringLiteral("Zvuky")), "Zvuky1");
  Zvuky1->setCheckable(true);
  Koniechry1 = item(Hra2->addAction(QStringLiteral("Koniec hry")), "Koniechry1");
  // Disabled until a scoring game is in play.
  Koniechry1->setEnabled(false);
  Vsledky1 = item(Hra2->addAction(QStringLiteral("Výsledky…")), "Vsledky1");
  // A separator is also a QAction, so it is named like the others.
  N1 = item(Hra2->addSeparator(), "N1");
  Zavrie1 = item(Hra2->addAction(QStringLiteral("Ukončiť program")), "Zavrie1");
  // An item of the bar itself, without a submenu: choosing it runs its handler at once.
  Oprograme1 = item(MainMenu1->addAction(QStringLiteral("O programe")), "Oprograme1");

  kit::OnClick(Bodovanie1, [this] { Bodovanie1Click(); });
  kit::OnClick(Skre1, [this] { Skre1Click(); });
  kit::OnClick(Vytvorihru1, [this] { Vytvorihru1Click(); });
  kit::OnClick(Zmenivytvorenhru1, [this] { Zmenivytvorenhru1Click(); });
  kit::OnClick(Poslahru1, [this] { Poslahru1Click(); });
  // The checkable F5 item passes its new checked state to the console.
  kit::OnClick(Obrazovkamodertora1, [this] { Konzola->ShowByHand(Obrazovkamodertora1->isChecked()); });
  kit::OnClick(Zvuky1, [this] { Sound->SetOn(Zvuky1->isChecked()); });
  kit::OnClick(Koniechry1, [this] { Koniechry1Click(); });
  kit::OnClick(Vsledky1, [this] { Vsledky1Click(); });
  kit::OnClick(Zavrie1, [this] { Zavrie1Click(); });
  kit::OnClick(Oprograme1, [this] { Oprograme1Click(); });
}

QSize TMain::ScoringPictureRoom(const QScreen* screen) const {
  // Subtracts width and height separately. For example, an available area of 1920×1040, a 185-wide
  // Panel1 and a 21-high menu bar give 1735×1019.
  return screen->availableGeometry().size() - QSize(Panel1->width(), menuBar()->sizeHint().height());
}

bool TMain::PlayerPanelShown() const { return kit::Visible(Panel1); }
bool TMain::PresenterToolbarShown() const { return kit::Visible(Panel3); }

void TMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, such as after restoring from the taskbar, do not call FormShow again, so the
  // blink timer is started only once.
  if (shown_) return;
  shown_ = true;
  kit::Guard([this] { FormShow(); });
}

void TMain::Zavrie1Click() { close(); }

void TMain::Oprograme1Click() {
  // Start-up may leave these callbacks unset; the item then does nothing.
  if (ShowAbout) ShowAbout();
}

void TMain::Vsledky1Click() {
  if (ShowResults) ShowResults();
}

void TMain::Bodovanie1Click() { OpenGame(false); }

void TMain::Skre1Click() { OpenGame(true); }

bool TMain::ChooseGame(const QString& filter) {
  // Each open starts in the photo folder, and the filter is set again on every call because the
  // dialog is shared.
  OpenDialog1->InitialDir = kit::ToQ(PhotoFolder);
  OpenDialog1->SetFilter(filter);
  return OpenDialog1->Execute(this);
}

void TMain::OpenGame(bool presenter) {
  // A cancelled dialog changes nothing, whichever way of playing was asked for.
  if (!ChooseGame(kGamesAndBundles)) return;
  // GameFileFor turns the chosen game or bundle into the path that PlayGame reads.
  PlayGame(GameFileFor(OpenDialog1->FileName), presenter);
}

void TMain::PlayGame(const QString& path, bool presenter) {
  // The command carries the path; the entries read from the file are appended below.
  game::Command open = presenter ? game::Command::OpenForPresenter(path, {}) : game::Command::OpenForScoring(path, {});
  try {
    for (const std::string& entry : ReadGameFile(kit::ToStd(path))) open.entries.append(kit::ToQ(entry));
  } catch (const std::exception& error) {
    // A slip in the file's name must not cost the evening's scores: scoring play stays as it was. Elsewhere
    // nothing is lost, and the mode changes even though the file failed to read.
    if (Game->Now().mode == game::Mode::ScoringPlay) throw;
    open.error = QString::fromUtf8(error.what());
  }
  Run(open);
}

game::Result TMain::Run(const game::Command& command) {
  const game::Result result = Game->Run(command);
  // A refused command has an empty failure and returns normally. Only a command that stops short
  // raises, ending the running handler.
  if (!result.failure.isEmpty()) throw PortrixError(result.failure.toStdString());
  return result;
}

bool TMain::event(QEvent* event) {
  // PrepareEvent comes first so its posted event is consumed before anything else sees it.
  if (PrepareEvent(event)) return true;
  const QEvent::Type type = event->type();
  if (type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked) {
    // Calls Game->Run directly rather than Run, so a failure in this result is not raised from
    // inside event handling.
    kit::Guard([this, type] { Game->Run(game::Command::HostModal(type == QEvent::WindowBlocked)); });
  }
  // Blocked and unblocked events still reach QMainWindow after the game has been told.
  return QMainWindow::event(event);
}

void TMain::Vytvorihru1Click() {
  if (NewGame) NewGame();
}

void TMain::Zmenivytvorenhru1Click() {
  if (!ChooseGame(kGamesAndBundles)) return;
  // Reuses the same dialog and filter as opening for play. If ChangeGame is unset, the chosen file
  // is ignored.
  if (ChangeGame) ChangeGame(GameFileFor(OpenDialog1->FileName));
}
