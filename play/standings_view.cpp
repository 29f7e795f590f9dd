#include "play/standings_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "game/standings.h"
#include "kit/controls.h"

namespace {

// The height of the picture area at 1366 × 768, where the sizes below were chosen.
constexpr double kDesignHeight = 740;
const QString kFamily = QStringLiteral("Bookman Old Style");

// The steps as the room knows them: gold, silver, bronze, each dark text on a light colour.
QColor StepColour(int place) {
  switch (place) {
    case 1: return QColor(0xe8, 0xc5, 0x47);
    case 2: return QColor(0xc9, 0xcc, 0xd1);
    default: return QColor(0xd3, 0x9b, 0x62);
  }
}

int StepHeight(int place) { return place == 1 ? 170 : place == 2 ? 120 : 85; }

}  // namespace

StandingsView::StandingsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Poradie"));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::WindowText, QColor(0x11, 0x11, 0x11));
  dark.setColor(QPalette::Text, QColor(0x11, 0x11, 0x11));
  setPalette(dark);

  podium_ = new QWidget(this);
  podium_->setObjectName(QStringLiteral("PoradieStupne"));
  new QHBoxLayout(podium_);

  others_ = new QListWidget(this);
  others_->setObjectName(QStringLiteral("PoradieZoznam"));
  others_->setAccessibleName(QStringLiteral("Poradie"));
  // Read, never chosen: the host's keys stay with the stage.
  others_->setFocusPolicy(Qt::NoFocus);
  others_->setSelectionMode(QAbstractItemView::NoSelection);
  others_->setFrameShape(QFrame::NoFrame);
  others_->setAutoFillBackground(false);
  others_->viewport()->setAutoFillBackground(false);
  // Down the first column, then the next: a long list stays in view without scrolling.
  others_->setFlow(QListView::TopToBottom);
  others_->setWrapping(true);
  others_->setResizeMode(QListView::Adjust);
  others_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  others_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  factsBox_ = new QWidget(this);
  factsBox_->setObjectName(QStringLiteral("PoradieFakty"));
  factsLayout_ = new QVBoxLayout(factsBox_);
  factsLayout_->setContentsMargins(0, 0, 0, 0);

  auto* all = new QVBoxLayout(this);
  all->addWidget(podium_, 3);
  all->addWidget(others_, 2);
  all->addWidget(factsBox_, 0);
}

void StandingsView::Show(const QList<game::Standing>& standings, const QStringList& facts) {
  if (standings == standings_ && facts == facts_) return;
  standings_ = standings;
  facts_ = facts;
  Rebuild();
}

void StandingsView::Rebuild() {
  for (const Step& step : steps_) delete step.column;
  steps_.clear();
  qDeleteAll(factLabels_);
  factLabels_.clear();
  others_->clear();

  // Created from the first place on, so that a screen reader reads the winners first; laid out as a
  // podium: second, first, third.
  for (int place = 1; place <= 3; ++place) {
    Step step;
    step.place = place;
    for (const game::Standing& standing : standings_)
      if (standing.place == place) step.standings << standing;
    if (step.standings.isEmpty()) continue;
    step.column = new QWidget(podium_);
    step.column->setObjectName(QStringLiteral("PoradieStupen%1").arg(place));
    auto* column = new QVBoxLayout(step.column);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    for (const game::Standing& standing : step.standings) {
      auto* label = new QLabel(step.column);
      label->setObjectName(QStringLiteral("PoradieHrac"));
      label->setTextFormat(Qt::RichText);
      label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
      label->setWordWrap(true);
      label->setAccessibleName(game::StandingText(standing));
      column->addWidget(label);
      step.players << label;
    }
    step.number = new QLabel(QStringLiteral("%1.").arg(place), step.column);
    step.number->setObjectName(QStringLiteral("PoradieMiesto%1").arg(place));
    step.number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    step.number->setFrameStyle(QFrame::Panel | QFrame::Raised);
    step.number->setLineWidth(3);
    step.number->setAutoFillBackground(true);
    QPalette colour = step.number->palette();
    colour.setColor(QPalette::Window, StepColour(place));
    step.number->setPalette(colour);
    column->addWidget(step.number);
    steps_ << step;
  }
  auto* row = static_cast<QHBoxLayout*>(podium_->layout());
  while (QLayoutItem* item = row->takeAt(0)) delete item;
  row->addStretch(1);
  for (int place : {2, 1, 3}) {
    for (const Step& step : steps_)
      if (step.place == place) row->addWidget(step.column);
  }
  row->addStretch(1);

  for (const game::Standing& standing : standings_)
    if (standing.place > 3) others_->addItem(game::StandingText(standing));
  others_->setVisible(others_->count() > 0);

  for (const QString& fact : facts_) {
    auto* label = new QLabel(fact, factsBox_);
    label->setObjectName(QStringLiteral("PoradieFakt"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    factsLayout_->addWidget(label);
    factLabels_ << label;
  }
  factsBox_->setVisible(!factLabels_.isEmpty());
  ApplySizes();
}

QString StandingsView::PlayerHtml(const game::Standing& standing) const {
  // The name as typed, blanks and markup alike; the score smaller under it.
  return QStringLiteral("<div style=\"white-space:pre-wrap\">%1</div>"
                        "<div style=\"font-size:%2px; font-weight:normal\">%3 %4</div>")
      .arg(standing.name.toHtmlEscaped(), QString::number(int(28 * unit_)), QString::number(standing.score),
           game::PointsWord(standing.score));
}

void StandingsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplySizes();
}

void StandingsView::ApplySizes() {
  unit_ = std::clamp(height() / kDesignHeight, 0.5, 2.0);
  const auto px = [this](double size) { return std::max(1, int(size * unit_)); };
  const int margin = px(16);
  layout()->setContentsMargins(margin, margin, margin, margin);
  layout()->setSpacing(px(12));
  podium_->layout()->setSpacing(px(12));
  const int columnWidth = std::min(px(400), std::max(1, (width() - 2 * margin - 2 * px(12)) / 3));
  for (const Step& step : steps_) {
    step.column->setFixedWidth(columnWidth);
    step.column->layout()->setSpacing(px(4));
    for (int i = 0; i < step.players.size(); ++i) {
      step.players[i]->setFont(kit::MakeFont(kFamily, px(40), true));
      step.players[i]->setText(PlayerHtml(step.standings[i]));
    }
    step.number->setFont(kit::MakeFont(kFamily, px(60), true));
    step.number->setFixedHeight(px(StepHeight(step.place)));
  }
  others_->setFont(kit::MakeFont(kFamily, px(30), true));
  others_->setSpacing(px(4));
  for (QLabel* label : factLabels_) label->setFont(kit::MakeFont(kFamily, px(24)));
}
