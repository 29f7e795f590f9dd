// The banner that announces every event of play, and the blinking name of the player on turn.
#include "kit/aligner.h"
#include "kit/controls.h"
#include "kit/panel.h"
#include "kit/timer.h"
#include "play/Main_Form.h"

void ShowBanner(const QString& text) {
  Main->Aligner->SetAlign(Main->PanelText, kit::Align::Client);
  Main->PanelText->show();
  Main->PanelText->raise();
  Main->LabelText->setText(text);
  // A banner that is up keeps its period: a second text does not lengthen it.
  Main->TimerText->Start();
}

void TMain::TimerTextTimer() {
  PanelText->hide();
  TimerText->Stop();
}

void TMain::FormShow() { TimerBlikaj->Start(); }

void TMain::TimerBlikajTimer() { Label2->setVisible(!kit::Visible(Label2)); }
