#pragma once
// The console's view of the stage: the picture area with its photograph, scaled to fit, and the cover
// tiles drawn over it where they lie, covered ones grey with their caption, uncovered ones clear. A
// click on a covered tile clicks that very tile on the stage.
#include <QWidget>

class QTransform;
namespace kit {
class Panel;
}

class StagePreview : public QWidget {
  Q_OBJECT
public:
  explicit StagePreview(QWidget* parent);

  // Nothing is drawn before a game; while the room may see the console, covered tiles hide what lies
  // under them as they do on the stage.
  void SetShown(bool shown, bool coveredOpaque);
  // Where the tile is drawn here; empty when nothing is shown.
  QRect TileRect(int row, int column) const;

  static constexpr int kCoveredAlpha = 160;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  // The stage's client coordinates of the part shown, mapped into this widget.
  QTransform Mapping() const;
  // The covered tile under a point of this widget, or null.
  kit::Panel* CoveredTileAt(QPoint point) const;

  bool shown_ = false;
  bool opaque_ = false;
  bool pressed_ = false;
};
