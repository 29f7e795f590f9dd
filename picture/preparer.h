#pragma once
// Reading and decoding the picture that comes next on a worker thread while the present one is on
// screen, so that moving on shows it at once.
#include <QFuture>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include "picture/loader.h"

namespace picture {

class PicturePreparer : public QObject {
  Q_OBJECT

public:
  // Waits, when it goes, for a preparation under way: the worker never outlives its owner.
  explicit PicturePreparer(QObject* parent = nullptr);
  ~PicturePreparer() override;

  // What LoadVisiblePicture gave on the worker: the part, or the message of the PictureError it threw.
  struct Decoded {
    VisiblePicture picture;
    QString error;  // empty when it loaded
  };

  // Starts decoding the part of the picture file at path that an area of that size shows, on the
  // worker once it is free; a preparation under way or prepared is kept. Cancelling the future before
  // the worker reaches it drops the decode.
  QFuture<Decoded> Decode(const QString& path, QSize area);

  // Starts preparing the part of the picture file at path that an area of that size shows. An earlier
  // preparation is dropped.
  void Prepare(const QString& path, QSize area);

  // The part of the picture file at path that an area of that size shows: the prepared one when it was
  // prepared for that file and area and the file has not changed since (size and time), waiting for it
  // if it is not ready yet; otherwise loaded now. Throws PictureError, as LoadVisiblePicture, only here,
  // when the picture's turn comes.
  VisiblePicture Take(const QString& path, QSize area);

private:
  struct Outcome : Decoded {
    QString stamp;  // the file's size and time before it was read
  };
  static Decoded DecodePart(const QString& path, QSize area);
  static Outcome Load(const QString& path, QSize area);

  QThreadPool pool_;
  QString path_;
  QSize area_;
  QFuture<Outcome> prepared_;
};

}  // namespace picture
