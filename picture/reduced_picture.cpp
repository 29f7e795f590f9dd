/*
 * Reads JPEG files at a reduced scale through DecodeJpegReduced and hands every other format to
 * LoadPicture; Thumbnail builds on it and scales the result down to the thumbnail box.
 */
#include "picture/reduced_picture.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "picture/colour.h"
#include "picture/jpeg_decoder.h"
#include "picture/loader.h"
#include "picture/orientation.h"
#include "picture/picture_file.h"
#include "picture/scaled_copy.h"

namespace picture {

QImage LoadReducedPicture(const QString& path, QSize atLeast) {
  if (FormatOf(path) != Format::Jpeg) return LoadPicture(path);
  // The "e" in the mode opens with close-on-exec on glibc; fclose as deleter closes the file on
  // every exit, including a throw from Fail.
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(QFile::encodeName(path).constData(), "rbe"),
                                                   std::fclose);
  if (!file) FailWithErrno(path, errno);
  QString cause;
  JpegPart part = DecodeJpegReduced(file.get(), atLeast, &cause);
  // A null pixel image is how the decoder reports failure, with its reason in cause.
  if (part.pixels.isNull()) Fail(path, cause);
  QImage picture = Oriented(std::move(part.pixels), part.orientation);
  ConvertToSrgb(picture);
  return picture;
}

QImage Thumbnail(const QString& path) {
  const QSize box(kThumbnailSize, kThumbnailSize);
  QImage picture = LoadReducedPicture(path, box);
  // A reduced JPEG can still exceed the box: 4000 x 3000 reduced to 1/8 gives 500 x 375, scaled
  // here to 96 x 72.
  if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
  return picture.scaled(FittingSize(picture.size(), box), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace picture
