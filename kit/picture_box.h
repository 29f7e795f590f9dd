#pragma once
// The picture control of the game window and of the editor's preview.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace picture {
class PicturePreparer;
struct VisiblePicture;
}  // namespace picture

namespace kit {

// Shows one picture centred at its own size, never scaled; what does not fit is cut off, evenly on
// both sides. Paints nothing but the picture, so the parent's background shows around it. A picture
// loaded from a file keeps only the part that the control shows. When the control grows to show more
// of it, that part is decoded on a preparer's worker while the part at hand stays shown, and swapped in
// when it is ready; a part that comes for a size or a picture gone meanwhile is dropped, and one that
// fails leaves the part at hand.
class PictureBox : public QWidget {
  Q_OBJECT

public:
  explicit PictureBox(QWidget* parent = nullptr);
  // A decode under way is dropped; the preparer's worker finishes it without the control.
  ~PictureBox() override;

  // The preparer whose worker decodes what a growing control shows more of; without one, or when it
  // goes, the control makes one of its own the first time it grows.
  void SetPreparer(picture::PicturePreparer* preparer);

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
  // The pixels kept: the whole picture, or of a picture larger than the control the part it shows (or
  // showed, until the part of its new size is ready). A null image when there is none.
  const QImage& Picture() const { return picture_; }
  // Where those pixels are painted, in the control's coordinates; empty when there is no picture.
  QRect PictureRect() const;

  // The picture's own size.
  QSize sizeHint() const override;

signals:
  // Other pixels are kept: a new picture, or a part of another size (one that the worker read after the
  // control grew arrives later than the resize).
  void PictureChanged();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Reading;
  void Show(QImage pixels, QSize fullSize, QPoint origin, const QString& path);
  // Keeps what the present size shows: lets go of the rest, or starts reading more.
  void FitToSize();
  void ReadMore();
  void PartRead();

  QImage picture_;
  QSize fullSize_;
  QPoint origin_;  // where picture_ lies in the whole picture
  QString path_;   // the file it came from, to read more of it when the control grows
  QString hint_;
  // Counts the pictures shown, so that a part read for an earlier one is dropped.
  quint64 generation_ = 0;
  QPointer<picture::PicturePreparer> preparer_;
  std::unique_ptr<Reading> reading_;
};

}  // namespace kit
