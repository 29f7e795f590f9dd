#pragma once
// The picture control of the game window and of the editor's preview.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace picture {
struct VisiblePicture;
}

namespace kit {

// Shows one picture centred at its own size, never scaled; what does not fit is cut off, evenly on
// both sides. Paints nothing but the picture, so the parent's background shows around it. A picture
// loaded from a file keeps only the part that the control shows, and is read again when the control
// grows to show more of it.
class PictureBox : public QWidget {
  Q_OBJECT

public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Loads the part of a picture file that the control shows at its present size, with
  // LoadVisiblePicture. Throws PictureError and then keeps the previous picture.
  void LoadFromFile(const QString& path);
  // Shows a part loaded already for the picture file at path, as LoadFromFile would.
  void ShowLoaded(picture::VisiblePicture picture, const QString& path);
  // Shows a whole picture.
  void SetPicture(QImage picture);
  void Clear();

  bool HasPicture() const { return !picture_.isNull(); }
  // A text shown in grey in the middle, in the control's font, until the first picture comes; that
  // picture drops it for good.
  void SetHint(const QString& hint);
  QString Hint() const { return hint_; }
  static QColor HintColor() { return Qt::darkGray; }
  // The pixels kept: the whole picture, or of a picture larger than the control the part it shows.
  // A null image when there is none.
  const QImage& Picture() const { return picture_; }
  // Where those pixels are painted, in the control's coordinates; empty when there is no picture.
  QRect PictureRect() const;

  // The picture's own size.
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void Show(QImage pixels, QSize fullSize, QPoint origin, const QString& path);

  QImage picture_;
  QSize fullSize_;
  QPoint origin_;  // where picture_ lies in the whole picture
  QString path_;   // the file it came from, to read more of it when the control grows
  QString hint_;
};

}  // namespace kit
