/*
 * Shows a player's name over the picture area for three seconds. Show sets the caption, places,
 * raises and shows the panel, then starts a single-shot timer whose timeout hides it; Up and Text
 * report the panel's visibility and caption.
 */
#include "play/buzz_banner.h"

#include <QTimer>

#include "kit/aligner.h"
#include "kit/controls.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "play/Main_Form.h"

BuzzBanner::BuzzBanner(TMain* stage) : QObject(stage), stage_(stage) {
  panel_ = new kit::Panel(stage->Client, QStringLiteral("MobilyBzuciak"));
  panel_->setFont(kit::MakeFont(QStringLiteral("Bookman Old Style"), 37, true));
  panel_->hide();
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(3000);
  connect(timer_, &QTimer::timeout, panel_, &QWidget::hide);
}

void BuzzBanner::Show(const QString& name) {
  panel_->SetCaption(name);
  // Where the game's banner stands: over the picture area, never over a panel at the right.
  panel_->setGeometry(stage_->Aligner->PlaceOf(stage_->Image1));
  panel_->show();
  panel_->raise();
  // Restarting a running QTimer resets it, so a second name within three seconds gets the full
  // three seconds again.
  timer_->start();
}

bool BuzzBanner::Up() const { return kit::Visible(panel_); }
QString BuzzBanner::Text() const { return panel_->Caption(); }

