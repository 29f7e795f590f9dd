/*
 * Decodes pictures on a one-thread pool so the next one can be ready before it is shown. Prepare
 * starts a single remembered job (Load) keyed by path and area, and Take claims it only for the
 * same path and area and an unchanged file stamp; otherwise Take loads on the caller's thread.
 * Decode starts separate jobs whose result goes only to the returned future. Errors are caught on
 * the worker and carried as text, so Take raises them again as PictureError.
 */
#include "picture/preparer.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

namespace picture {
namespace {

// What tells a changed file: a picture written or replaced under the same name has another size, time
// or file.
QString Stamp(const QString& path) {
  struct stat status {};
  // A failed stat gives an empty stamp; two failures compare equal, so a file missing both before
  // and after counts as unchanged and the prepared error is the one thrown.
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
  return QStringLiteral("%1 %2.%3 %4")
      .arg(qint64(status.st_size))
      .arg(qint64(status.st_mtim.tv_sec))
      .arg(qint64(status.st_mtim.tv_nsec))
      .arg(quint64(status.st_ino));
}

}  // namespace

PicturePreparer::PicturePreparer(QObject* parent) : QObject(parent) {
  // One thread for the whole evening: a thread a picture would come and go with every round.
  pool_.setMaxThreadCount(1);
  // With -1 the idle thread never expires, so it stays for the next preparation.
  pool_.setExpiryTimeout(-1);
}

PicturePreparer::~PicturePreparer() { pool_.waitForDone(); }

PicturePreparer::Decoded PicturePreparer::DecodePart(const QString& path, QSize area) {
  Decoded decoded;
  try {
    decoded.picture = LoadVisiblePicture(path, area);
  } catch (const PictureError& error) {
    decoded.error = QString::fromStdString(error.what());
  }
  return decoded;
}

PicturePreparer::Outcome PicturePreparer::Load(const QString& path, QSize area) {
  Outcome outcome;
  outcome.stamp = Stamp(path);
  static_cast<Decoded&>(outcome) = DecodePart(path, area);
  return outcome;
}

QFuture<PicturePreparer::Decoded> PicturePreparer::Decode(const QString& path, QSize area) {
  return QtConcurrent::run(&pool_, &PicturePreparer::DecodePart, path, area);
}

void PicturePreparer::Prepare(const QString& path, QSize area) {
  path_ = path;
  area_ = area;
  prepared_ = QtConcurrent::run(&pool_, &PicturePreparer::Load, path, area);
}

VisiblePicture PicturePreparer::Take(const QString& path, QSize area) {
  // The future leaves prepared_ whatever happens next, so a preparation is used at most once; with
  // another path or area its result is dropped and the picture loaded here.
  QFuture<Outcome> prepared = std::exchange(prepared_, {});
  const bool same = prepared.isValid() && path == path_ && area == area_;
  path_.clear();
  if (!same) return LoadVisiblePicture(path, area);
  Outcome outcome = prepared.takeResult();
  // takeResult waits for the worker, so the stamp is taken again only after the read; a file
  // written since gives another stamp and is loaded afresh.
  if (outcome.stamp != Stamp(path)) return LoadVisiblePicture(path, area);
  if (!outcome.error.isEmpty()) throw PictureError(outcome.error.toStdString());
  return std::move(outcome.picture);
}

}  // namespace picture
