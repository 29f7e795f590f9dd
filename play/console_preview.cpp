/*
 * Draws a scaled copy of the stage's picture area, with its photograph and 100 cover tiles, and
 * turns a left click on a covered tile into the stage's Uncover command. Mapping fits the
 * rectangle spanning tiles (1,1) to (10,10) and the shown picture into the widget, keeping its
 * proportions and centring it. Painting, TileRect and hit testing all use that mapping, so what is
 * drawn and what is clicked agree. Which tiles are covered comes from the game's current state,
 * while SetShown decides whether anything is drawn and whether covered tiles are opaque.
 */
#include "play/console_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include "game/game.h"
#include "kit/controls.h"
#include "kit/guard.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "play/Main_Form.h"

namespace {

QRect OnClient(const kit::PictureBox* area) {
  // A hidden picture box gives an empty rectangle, which leaves the union in StageRect to the
  // tiles alone.
  if (!kit::Visible(area)) return {};
  // The picture's rectangle inside the box is moved by the box's position into the coordinates of
  // the box's parent.
  return area->PictureRect().translated(area->pos());
}

// What the stage shows of a round: the ground the tiles cover, and the picture where it lies.
QRect StageRect() { return Tile(1, 1)->geometry().united(Tile(10, 10)->geometry()).united(OnClient(Main->Image1)); }

}  // namespace

StagePreview::StagePreview(QWidget* parent) : QWidget(parent) {
  // Painted, not a control of Qt's: screen readers learn what it is only from here.
  setAccessibleName(QStringLiteral("Obrázok"));
  setMinimumSize(200, 150);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StagePreview::SetShown(bool shown, bool coveredOpaque) {
  shown_ = shown;
  opaque_ = coveredOpaque;
  update();
}

QTransform StagePreview::Mapping() const {
  const QRect source = StageRect();
  // With nothing laid out, the identity transform is returned, and paintEvent draws nothing.
  if (source.isEmpty()) return {};
  // The smaller ratio fits the whole source. For example, a 1000 by 500 source in a 400 by 300
  // widget gives a scale of 0.4, a drawing 400 by 200, and a vertical offset of (300 - 200) / 2 =
  // 50.
  const double scale = std::min(double(width()) / source.width(), double(height()) / source.height());
  QTransform mapping;
  mapping.translate((width() - source.width() * scale) / 2, (height() - source.height() * scale) / 2);
  mapping.scale(scale, scale);
  mapping.translate(-source.left(), -source.top());
  return mapping;
}

QRect StagePreview::TileRect(int row, int column) const {
  if (!shown_) return {};
  // toAlignedRect rounds outward, so the rectangle covers the whole drawn tile.
  return Mapping().mapRect(QRectF(Tile(row, column)->geometry())).toAlignedRect();
}

void StagePreview::paintEvent(QPaintEvent*) {
  if (!shown_ || StageRect().isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QTransform mapping = Mapping();
  // The ground is filled first, so parts the picture leaves open show the button colour, not the
  // widget's background.
  painter.fillRect(mapping.mapRect(QRectF(StageRect())), palette().color(QPalette::Button));
  const kit::PictureBox* area = Main->Image1;
  if (const QRect picture = OnClient(area); !picture.isEmpty())
    painter.drawImage(mapping.mapRect(QRectF(picture)), area->Picture());

  QFont captions = font();
  // Captions are a third of a tile's drawn height, at least 8 pixels. For example, a 45 pixel tile
  // gives 15 pixel captions.
  captions.setPixelSize(std::max(8, TileRect(1, 1).height() / 3));
  painter.setFont(captions);
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const kit::Panel* tile = Tile(r, c);
      const QRectF place = mapping.mapRect(QRectF(tile->geometry()));
      // Covered-ness is read from the game state's covered list by tile index, not from whether
      // the stage's tile widget is visible.
      if (!Main->Game->Now().covered[game::TileOf(r, c)]) {
        // The grid stays in sight over the uncovered picture.
        painter.setPen(QColor(255, 255, 255, 70));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(place);
        continue;
      }
      painter.setPen(QColor(60, 60, 60));
      // Fully opaque while the answer is hidden from the room. Otherwise an alpha of 160 lets the
      // host see the picture through the tiles.
      painter.setBrush(QColor(128, 128, 128, opaque_ ? 255 : kCoveredAlpha));
      painter.drawRect(place);
      painter.setPen(Qt::white);
      painter.drawText(place, Qt::AlignCenter, tile->Caption());
    }
  }
}

kit::Panel* StagePreview::CoveredTileAt(QPoint point) const {
  if (!shown_) return nullptr;
  const QTransform mapping = Mapping();
  // Rows and columns are scanned in order, so where mapped tiles touch, the first one containing
  // the point wins.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (kit::Panel* tile = Tile(r, c);
          Main->Game->Now().covered[game::TileOf(r, c)] && mapping.mapRect(QRectF(tile->geometry())).contains(point))
        return tile;
  return nullptr;
}

void StagePreview::mousePressEvent(QMouseEvent* event) {
  // A release counts as a click only after a left-button press here.
  pressed_ = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void StagePreview::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton;
  pressed_ = false;
  QWidget::mouseReleaseEvent(event);
  // The tile's own command: scored, announced and undoable as on the stage.
  if (click)
    if (kit::Panel* tile = CoveredTileAt(event->position().toPoint()))
      kit::Guard([tile] { Main->Run(game::Command::Uncover(TileIndex(tile))); });
}
