// The host's console: its controls and what it reads from the stage.
#include "play/console.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "data/Mstrings.h"
#include "game/game.h"
#include "game/standings.h"
#include "kit/controls.h"
#include "kit/events.h"
#include "kit/list_box.h"
#include "kit/picture_box.h"
#include "kit/settings.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "play/console_preview.h"
#include "play/self_uncover.h"
#include "play/turn_clock.h"

namespace {

// Key for the choice of whether the console opens by itself. ShowByHand and closeEvent write it,
// and ShowBySelf reads it with true as the default, so a console never closed by hand opens at a
// game's start.
const QString kOpensBySelfKey = QStringLiteral("Konzola/SamaOtvorit");

// The person's name of an entry, without its "(ext)".
QString NameOf(const QString& entry) {
  // Cuts at the last "(", so parentheses earlier in a name stay. For example, "Name (ext)" becomes
  // "Name" once the one trailing blank is chopped. An entry without "(" comes back whole.
  const int open = entry.lastIndexOf(u'(');
  if (open < 0) return entry;
  QString name = entry.left(open);
  if (name.endsWith(u' ')) name.chop(1);
  return name;
}

QPushButton* ConsoleButton(QWidget* parent, const char* name, const QString& caption) {
  // Every console button starts with the same 150 by 36 geometry. The minimum height keeps the
  // layout from squeezing the row of buttons below 36 pixels.
  QPushButton* button = kit::MakeButton(parent, QString::fromLatin1(name), caption, {0, 0, 150, 36});
  button->setMinimumHeight(36);
  return button;
}

// The scores as the room's host reads them from a step away: the player on turn marked and bold.
// Names are the players' own typing: escaped, their blanks kept.
QString ScoresHtml(const game::State& state) {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
  for (int i = 0; i < state.players.size(); ++i) {
    // Only the player whose index equals state.turn gets the "▶" cell and bold text. A turn
    // outside the players' indices marks nobody.
    const bool onTurn = i == state.turn;
    const auto cell = [onTurn](const QString& text, QLatin1String align) {
      // Escaping happens before the <b> wrapping, so a typed name such as "<b>" stays text in the
      // rich-text label. white-space:pre keeps doubled blanks that HTML would fold into one.
      const QString shown = onTurn ? QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()) : text.toHtmlEscaped();
      return QStringLiteral("<td align=\"%1\" style=\"white-space:pre\">%2</td>").arg(align, shown);
    };
    html += QStringLiteral("<tr>") + cell(onTurn ? QStringLiteral("▶") : QString(), QLatin1String("left")) +
            cell(state.players[i].name, QLatin1String("left")) +
            cell(kit::ToQ(Int64ToText(state.players[i].score)), QLatin1String("right")) +
            QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

// The standings line by line as the stage reads them out, then the facts after a blank line.
QString StandingsText(const game::State& state) {
  QStringList lines;
  for (const game::Standing& standing : state.standings) lines << game::StandingText(standing);
  // The empty string becomes the blank line after join. With no facts, neither the blank line nor
  // anything after it is added.
  if (!state.facts.isEmpty()) lines << QString() << state.facts;
  return lines.join(u'\n');
}

}  // namespace

TKonzola::TKonzola(TMain* stage)
    : QWidget(stage, Qt::Window), stage_(stage), menuItem_(stage->Obrazovkamodertora1) {
  setObjectName(QStringLiteral("Konzola"));
  setWindowTitle(QStringLiteral("Moderátor"));
  resize(800, 600);

  KonzolaOdpoved = new QLabel(this);
  KonzolaOdpoved->setObjectName(QStringLiteral("KonzolaOdpoved"));
  // Plain text, so an entry's name is never read as markup.
  KonzolaOdpoved->setTextFormat(Qt::PlainText);
  QFont big = font();
  big.setPixelSize(28);
  big.setBold(true);
  KonzolaOdpoved->setFont(big);
  KonzolaDalsi = new QLabel(this);
  KonzolaDalsi->setObjectName(QStringLiteral("KonzolaDalsi"));
  KonzolaDalsi->setTextFormat(Qt::PlainText);
  QFont next = font();
  next.setPixelSize(18);
  KonzolaDalsi->setFont(next);
  KonzolaUkazat = new QCheckBox(QStringLiteral("Ukázať odpoveď"), this);
  KonzolaUkazat->setObjectName(QStringLiteral("KonzolaUkazat"));
  KonzolaNahlad = new StagePreview(this);
  KonzolaNahlad->setObjectName(QStringLiteral("KonzolaNahlad"));
  KonzolaSkore = new QLabel(this);
  KonzolaSkore->setObjectName(QStringLiteral("KonzolaSkore"));
  KonzolaSkore->setTextFormat(Qt::RichText);
  KonzolaSkore->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  QFont scores = font();
  scores.setPixelSize(18);
  KonzolaSkore->setFont(scores);

  KonzolaSpat = ConsoleButton(this, "KonzolaSpat", QStringLiteral("Predchádzajúci"));
  KonzolaOdkry = ConsoleButton(this, "KonzolaOdkry", QStringLiteral("Odkryť všetko"));
  KonzolaDalej = ConsoleButton(this, "KonzolaDalej", QStringLiteral("Ďalší obrázok"));
  KonzolaUndo = ConsoleButton(this, "KonzolaUndo", QStringLiteral("Späť"));
  KonzolaRedo = ConsoleButton(this, "KonzolaRedo", QStringLiteral("Znova"));
  KonzolaPrehodit = ConsoleButton(this, "KonzolaPrehodit", QStringLiteral("Prehodiť obrazovky"));
  KonzolaKoniec = ConsoleButton(this, "KonzolaKoniec", QStringLiteral("Koniec hry"));
  KonzolaPauza = ConsoleButton(this, "KonzolaPauza", QStringLiteral("Pauza"));
  // The pause button, the self-uncover controls and the countdown start hidden. DrawClock and
  // DrawSelfUncover decide their visibility once the console is drawn.
  KonzolaPauza->hide();
  KonzolaSamo = new QCheckBox(QStringLiteral("Odkrývať samo"), this);
  KonzolaSamo->setObjectName(QStringLiteral("KonzolaSamo"));
  KonzolaTempo = new QSpinBox(this);
  KonzolaTempo->setObjectName(QStringLiteral("KonzolaTempo"));
  // Pace runs from 1 to 10 seconds. Its value is set here, before the valueChanged connection
  // further down exists, so this first setValue does not call SetPace back.
  KonzolaTempo->setRange(1, 10);
  KonzolaTempo->setSuffix(QStringLiteral(" s"));
  KonzolaTempo->setValue(stage->Samo->Pace());
  KonzolaSamo->hide();
  KonzolaTempo->hide();
  KonzolaSamoStav = new QLabel(this);
  KonzolaSamoStav->setObjectName(QStringLiteral("KonzolaSamoStav"));
  KonzolaSamoStav->setTextFormat(Qt::PlainText);
  KonzolaSamoStav->setFont(next);
  KonzolaSamoStav->hide();
  KonzolaOdpocet = new QLabel(this);
  KonzolaOdpocet->setObjectName(QStringLiteral("KonzolaOdpocet"));
  KonzolaOdpocet->setTextFormat(Qt::PlainText);
  KonzolaOdpocet->setFont(big);
  KonzolaOdpocet->hide();

  KonzolaPoradie = new QLabel(this);
  KonzolaPoradie->setObjectName(QStringLiteral("KonzolaPoradie"));
  // Names are the players' own typing: shown as typed, never as markup.
  KonzolaPoradie->setTextFormat(Qt::PlainText);
  KonzolaPoradie->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  KonzolaPoradie->setWordWrap(true);
  KonzolaPoradie->setFont(scores);
  KonzolaPoradie->hide();

  KonzolaViem = new QLabel(this);
  KonzolaViem->setObjectName(QStringLiteral("KonzolaViem"));
  KonzolaViem->setTextFormat(Qt::PlainText);
  KonzolaViem->setFont(big);
  KonzolaViem->setStyleSheet(QStringLiteral("color: #b00000"));
  KonzolaViem->hide();
  // A single-shot timer that hides the buzz label after 3000 ms. ShowBuzz restarts it, so each new
  // buzz gets a full three seconds.
  buzzShown_ = new QTimer(this);
  buzzShown_->setSingleShot(true);
  buzzShown_->setInterval(3000);
  connect(buzzShown_, &QTimer::timeout, KonzolaViem, &QWidget::hide);

  // The top row stacks the answer, the next name, the buzz and the self-uncover status, which take
  // the spare width; the clock and the checkbox are pinned to the top. In the middle, the preview
  // and the standings share the width equally, and the scores keep their own width.
  auto* top = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->addWidget(KonzolaOdpoved);
  names->addWidget(KonzolaDalsi);
  names->addWidget(KonzolaViem);
  names->addWidget(KonzolaSamoStav);
  top->addLayout(names, 1);
  top->addWidget(KonzolaOdpocet, 0, Qt::AlignTop);
  top->addWidget(KonzolaUkazat, 0, Qt::AlignTop);
  auto* middle = new QHBoxLayout;
  middle->addWidget(KonzolaNahlad, 1);
  middle->addWidget(KonzolaPoradie, 1);
  middle->addWidget(KonzolaSkore);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button :
       {KonzolaSpat, KonzolaOdkry, KonzolaDalej, KonzolaUndo, KonzolaRedo, KonzolaPauza, KonzolaKoniec})
    buttons->addWidget(button);
  buttons->addWidget(KonzolaSamo);
  buttons->addWidget(KonzolaTempo);
  // The stretch pushes "Prehodiť obrazovky" to the right edge, apart from the play buttons.
  buttons->addStretch(1);
  buttons->addWidget(KonzolaPrehodit);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(middle, 1);
  all->addLayout(buttons);

  // F5 closes the console from the console too.
  addAction(stage->Obrazovkamodertora1);
  // The buttons send the same game::Command values through stage->Run that the host's keys send,
  // so each click is scored and undone as a key press would be.
  kit::OnClick(KonzolaDalej, [stage] { stage->Run(game::Command::Next()); });
  kit::OnClick(KonzolaSpat, [stage] { stage->Run(game::Command::Previous()); });
  kit::OnClick(KonzolaOdkry, [stage] { stage->Run(game::Command::UncoverAll()); });
  kit::OnClick(KonzolaUndo, [stage] { stage->Run(game::Command::Undo()); });
  kit::OnClick(KonzolaRedo, [stage] { stage->Run(game::Command::Redo()); });
  kit::OnClick(KonzolaKoniec, [stage] { stage->Koniechry1Click(); });
  kit::OnClick(KonzolaPrehodit, [this] { Swap(); });
  kit::OnClick(KonzolaPauza, [stage] { stage->Clock->TogglePause(); });
  // A clock tick redraws only the clock part, not the whole console.
  connect(stage->Clock, &TurnClock::Changed, this, kit::Guarded([this] { DrawClock(); }));
  kit::OnClick(KonzolaSamo, [this, stage] {
    // The checkbox writes into SelfUncover and redraws at once. SelfUncover::Changed below redraws
    // as well whenever the pace or the state changes from elsewhere.
    stage->Samo->SetOn(KonzolaSamo->isChecked());
    DrawSelfUncover();
  });
  connect(KonzolaTempo, &QSpinBox::valueChanged, this, kit::Guarded([stage](int seconds) { stage->Samo->SetPace(seconds); }));
  connect(stage->Samo, &SelfUncover::Changed, this, kit::Guarded([this] { DrawSelfUncover(); }));
  // Toggling "Ukázať odpoveď" changes only what Refresh draws, because AnswerHidden reads the
  // checkbox directly.
  kit::OnClick(KonzolaUkazat, [this] { Refresh(); });
  connect(stage, &TMain::StateChanged, this, kit::Guarded([this] { Refresh(); }));
  // A larger part of the picture comes from the worker after the stage has grown.
  connect(stage->Image1, &kit::PictureBox::PictureChanged, KonzolaNahlad, qOverload<>(&QWidget::update));
  connect(stage, &TMain::Played, this, kit::Guarded([this](TMain::PlayEvent event) {
            // ShowBySelf may open the console. Opening goes through showEvent, which reads the
            // stage.
            if (event == TMain::PlayEvent::GameStarted) ShowBySelf();
            // Every new picture is hidden again until the host asks to see it.
            if (event == TMain::PlayEvent::RoundStarted) {
              KonzolaUkazat->setChecked(false);
              KonzolaViem->hide();  // a new picture resets the buzzers
            }
          }));
  // Qt moves the windows of a screen that goes away by itself first; they are placed once it is gone.
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
    // The single shot is tied to this console, so Qt drops it if the console is destroyed before
    // it fires.
    QTimer::singleShot(0, this, kit::Guarded([this] { FitToScreens(); }));
  });
  // A new screen needs only a redraw, which enables "Prehodiť obrazovky" once two screens exist.
  connect(qGuiApp, &QGuiApplication::screenAdded, this, kit::Guarded([this](QScreen*) { Refresh(); }));
}

void TKonzola::ShowBuzz(const QString& name) {
  KonzolaViem->setText(QStringLiteral("Viem!: ") + name);
  KonzolaViem->show();
  // A new round hides the label earlier; otherwise the restarted timer hides it.
  buzzShown_->start();
}

void TKonzola::ShowByHand(bool show) {
  // The choice is stored first, so the next ShowBySelf follows it. hide() goes through hideEvent,
  // which unchecks the menu item.
  kit::Settings().setValue(kOpensBySelfKey, show);
  if (show) {
    Place();
  } else {
    hide();
  }
}

void TKonzola::ShowBySelf() {
  // With a single screen the console never opens by itself, only by hand.
  if (QGuiApplication::screens().size() < 2 || !kit::Settings().value(kOpensBySelfKey, true).toBool()) return;
  Place();
}

// Off the stage's screen the answer is never hidden, whatever the checkbox says.
bool TKonzola::AnswerHidden() const { return SharesStageScreen() && !KonzolaUkazat->isChecked(); }

void TKonzola::Refresh() {
  // A closed console costs play nothing; it reads the stage when it opens.
  if (!isVisible()) return;
  const game::State& state = stage_->Game->Now();
  const bool presenter = state.mode == game::Mode::Presenter;
  const bool scoring = state.mode == game::Mode::ScoringPlay;
  // A game counts as started only in presenter mode or scoring play, and only with a current
  // entry. For example, scoring play with an empty entry shows "Hra ešte nezačala.", and any other
  // mode always does.
  const bool started = (presenter || scoring) && !state.entry.isEmpty();
  const bool hidden = AnswerHidden();
  const QString hiddenText = QStringLiteral("Odpoveď je skrytá.");

  KonzolaUkazat->setVisible(SharesStageScreen());
  // The end is checked before anything else, so a finished game reads "Koniec hry" even if an
  // entry is still set.
  if (state.Ended()) {
    KonzolaOdpoved->setText(QStringLiteral("Koniec hry"));
  } else if (!started) {
    KonzolaOdpoved->setText(QStringLiteral("Hra ešte nezačala."));
  } else {
    KonzolaOdpoved->setText(hidden ? hiddenText : NameOf(state.entry));
  }
  // The next entry is asked for only in presenter mode. An empty result hides the label, so the
  // last picture shows no "Ďalej:" line.
  const QString following = started && presenter ? state.FollowingEntry() : QString();
  KonzolaDalsi->setVisible(!following.isEmpty());
  KonzolaDalsi->setText(hidden ? hiddenText : QStringLiteral("Ďalej: ") + NameOf(following));

  KonzolaSkore->setVisible(started && scoring);
  if (started && scoring) KonzolaSkore->setText(ScoresHtml(state));

  // When hidden, the preview draws covered tiles opaque, so the room sees no more of the picture
  // on the console than on the stage.
  KonzolaNahlad->SetShown(started, hidden);
  // The standings take the picture's place until the next game.
  KonzolaNahlad->setVisible(!state.Ended());
  KonzolaPoradie->setVisible(state.Ended());
  if (state.Ended()) KonzolaPoradie->setText(StandingsText(state));

  // Presenter mode steps through the pictures; scoring play takes steps back and again.
  for (QPushButton* button : {KonzolaSpat, KonzolaOdkry, KonzolaDalej}) {
    // Before a game every play button is shown but disabled. Once a game starts, each mode shows
    // only its own buttons. Undo and Redo are also enabled only while the state allows them.
    button->setVisible(presenter || !started);
    button->setEnabled(started && presenter);
  }
  KonzolaUndo->setVisible(scoring || !started);
  KonzolaUndo->setEnabled(started && scoring && state.canUndo);
  KonzolaRedo->setVisible(scoring || !started);
  KonzolaRedo->setEnabled(started && scoring && state.canRedo);
  KonzolaKoniec->setVisible(scoring || !started);
  KonzolaKoniec->setEnabled(started && scoring);
  // Swapping needs a second screen to swap with.
  KonzolaPrehodit->setEnabled(QGuiApplication::screens().size() >= 2);
  // Ending with the clock and self-uncover parts lets a single Refresh redraw the whole console.
  DrawClock();
  DrawSelfUncover();
}

void TKonzola::DrawSelfUncover() {
  // Like Refresh, this skips a hidden console. showEvent catches up through CheckSharing.
  if (!isVisible()) return;
  const SelfUncover* samo = stage_->Samo;
  const bool presenter = stage_->Game->Now().mode == game::Mode::Presenter;
  KonzolaSamo->setVisible(presenter);
  KonzolaTempo->setVisible(presenter);
  KonzolaSamo->setChecked(samo->On());
  // The status line is shown only while uncovering runs by itself, though its text is always
  // updated. For example, a pace of 3 with the next tile due in 2 reads "Odkrýva sa samo, 3 s"
  // over "Ďalšie políčko o 2 s".
  KonzolaSamoStav->setVisible(presenter && samo->On());
  KonzolaSamoStav->setText(QStringLiteral("Odkrýva sa samo, %1 s\nĎalšie políčko o %2 s").arg(samo->Pace()).arg(samo->NextIn()));
}

void TKonzola::DrawClock() {
  if (!isVisible()) return;
  const TurnClock* clock = stage_->Clock;
  KonzolaOdpocet->setVisible(clock->Shown());
  KonzolaPauza->setVisible(clock->Shown());
  // With the clock not shown, the old text and style stay until it shows again.
  if (!clock->Shown()) return;
  KonzolaOdpocet->setText(clock->Text());
  // Red while the clock reports its ending, otherwise the default colour.
  KonzolaOdpocet->setStyleSheet(clock->Ending() ? QStringLiteral("color: #b00000") : QString());
  KonzolaPauza->setText(clock->Paused() ? QStringLiteral("Pokračovať") : QStringLiteral("Pauza"));
}

void TKonzola::closeEvent(QCloseEvent* event) {
  // The close box is the host's choice, as F5 and the menu item are.
  kit::Settings().setValue(kOpensBySelfKey, false);
  event->accept();
}

void TKonzola::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The menu item follows the window. CheckSharing runs once the window is visible, so its Refresh
  // is no longer skipped.
  menuItem_->setChecked(true);
  CheckSharing();
}

void TKonzola::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The window being destroyed with the stage may outlive the menu item.
  if (menuItem_) menuItem_->setChecked(false);
}

void TKonzola::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A move may bring the console onto the stage's screen, where the answer has to be hidden again.
  CheckSharing();
  // Only a plain window on a single screen has its geometry stored.
  RememberPlace();
}

void TKonzola::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RememberPlace();
}

void TKonzola::CheckSharing() {
  const bool sharing = isVisible() && SharesStageScreen();
  // Unchecks only when sharing begins, so the host's check survives further moves on the same
  // screen. For example, dragging the console from the second screen onto the stage's screen takes
  // sharing_ from false to true, unchecks "Ukázať odpoveď", and hides the answer.
  if (sharing && !sharing_) KonzolaUkazat->setChecked(false);
  sharing_ = sharing;
  // Redraws on every call, not only when the sharing changed.
  Refresh();
}
