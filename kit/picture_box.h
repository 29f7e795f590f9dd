#pragma once
// The picture control of the game window and of the editor's preview.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace kit {

// Shows one picture centred at its own size, never scaled; what does not fit is cut off, evenly on
// both sides. Paints nothing but the picture, so the parent's background shows around it.
class PictureBox : public QWidget {
  Q_OBJECT

public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Loads a picture file with LoadPicture. Throws PictureError and then keeps the previous picture.
  void LoadFromFile(const QString& path);
  void SetPicture(QImage picture);
  void Clear();

  bool HasPicture() const { return !picture_.isNull(); }
  // A text shown in grey in the middle, in the control's font, until the first picture comes; that
  // picture drops it for good.
  void SetHint(const QString& hint);
  QString Hint() const { return hint_; }
  static QColor HintColor() { return Qt::darkGray; }
  // The picture as loaded; a null image when there is none.
  const QImage& Picture() const { return picture_; }

  // The picture's own size.
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage picture_;
  QString hint_;
  QPixmap pixmap_;  // converted once, so that a repaint only copies
};

}  // namespace kit
