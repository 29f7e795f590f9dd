#include "play/standings_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "game/standings.h"
#include "kit/controls.h"

namespace {

// The height of the picture area at 1366 × 768, where the sizes below were chosen.
constexpr double kDesignHeight = 740;
const QString kFamily = QStringLiteral("Bookman Old Style");

// The steps as the room knows them: gold, silver, bronze, dark text on each, raised as the stage's panels.
QString StepStyle(int place) {
  const char* colour = place == 1 ? "#e8c547" : place == 2 ? "#c9ccd1" : "#d39b62";
  return QStringLiteral("background-color: %1; color: #111111; border: 3px solid; "
                        "border-color: #ffffff #6b6b6b #6b6b6b #ffffff;")
      .arg(QLatin1String(colour));
}

int StepHeight(int place) { return place == 1 ? 190 : place == 2 ? 145 : 110; }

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
  // The stretch alone shares the height out: the sizes follow from it, not it from them.
  podium_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  others_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  all->addWidget(podium_, 3);
  all->addWidget(others_, 2, Qt::AlignHCenter);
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
    step.number->setAlignment(Qt::AlignCenter);
    step.number->setStyleSheet(StepStyle(place));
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

QString StandingsView::PlayerHtml(const game::Standing& standing, int scorePixels) const {
  // The name as typed, blanks and markup alike; the score smaller under it.
  return QStringLiteral("<div style=\"white-space:pre-wrap\">%1</div>"
                        "<div style=\"font-size:%2px; font-weight:normal\">%3 %4</div>")
      .arg(standing.name.toHtmlEscaped(), QString::number(scorePixels), QString::number(standing.score),
           game::PointsWord(standing.score));
}

void StandingsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplySizes();
}

void StandingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Drawn while hidden, the sizes were taken from the parts' old heights.
  ApplySizes();
}

void StandingsView::ApplySizes() {
  unit_ = std::clamp(height() / kDesignHeight, 0.5, 2.0);
  const auto px = [this](double size) { return std::max(1, int(size * unit_)); };
  const int margin = px(16);
  const int gap = px(12);
  layout()->setContentsMargins(margin, margin, margin, margin);
  layout()->setSpacing(gap);
  podium_->layout()->setSpacing(gap);
  for (QLabel* label : factLabels_) label->setFont(kit::MakeFont(kFamily, px(24)));
  // The parts' heights below are those of the facts in this type.
  layout()->activate();

  // Many players sharing a step make its names smaller rather than push the step out of view.
  const int columnWidth = std::min(px(400), std::max(1, (width() - 2 * margin - 2 * gap) / 3));
  const int perPlayer = QFontMetrics(kit::MakeFont(kFamily, px(40), true)).height() +
                        QFontMetrics(kit::MakeFont(kFamily, px(28))).height() + px(4);
  double scale = 1;
  for (const Step& step : steps_) {
    const int room = podium_->height() - px(StepHeight(step.place)) - px(8);
    scale = std::min(scale, double(room) / (perPlayer * std::max<qsizetype>(1, step.players.size())));
  }
  scale = std::max(scale, 0.35);
  for (const Step& step : steps_) {
    step.column->setFixedWidth(columnWidth);
    step.column->layout()->setSpacing(px(4 * scale));
    for (int i = 0; i < step.players.size(); ++i) {
      step.players[i]->setFont(kit::MakeFont(kFamily, px(40 * scale), true));
      step.players[i]->setText(PlayerHtml(step.standings[i], px(28 * scale)));
    }
    step.number->setFont(kit::MakeFont(kFamily, px(56), true));
    step.number->setFixedHeight(px(StepHeight(step.place)));
  }

  // The rest in columns as wide as they need, under the middle of the podium; the largest type with
  // which every row stays in view.
  const int spacing = px(4);
  const int widthLeft = std::max(1, width() - 2 * margin);
  const int scrollBar = others_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, others_);
  for (int size = 30;; size -= 2) {
    const QFont font = kit::MakeFont(kFamily, px(size), true);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int i = 0; i < others_->count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(others_->item(i)->text()));
    const int columnPitch = widest + 2 * spacing + px(40);
    const int rowPitch = metrics.height() + 2 * spacing + 4;
    // Less a scroll bar's height, which the list keeps for itself while it lays the rows out.
    const int rows = std::max(1, (others_->height() - scrollBar) / rowPitch);
    const int columns = std::max(1, int((others_->count() + rows - 1) / rows));
    if (columns * columnPitch <= widthLeft || size <= 12) {
      others_->setFont(font);
      // Even columns, so that the list is exactly as wide as they are.
      others_->setGridSize(QSize(columnPitch, rowPitch));
      others_->setFixedWidth(std::min(widthLeft, columns * columnPitch + 2 * others_->frameWidth() + 2));
      break;
    }
  }
}
