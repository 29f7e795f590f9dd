/*
 * Stores a batch of pictures in the photo folder. StorePictures runs StorePicture for each picture
 * on a local thread pool, and each task writes its BatchResult into its own slot of a vector sized
 * up front, so the output keeps the input's order. The progress dialog, the done counter and the
 * event loop belong to the calling thread, and workers reach them only through queued calls.
 * PictureFilesOf chooses the paths to pass in, expanding each folder one level.
 */
#include "editor/batch_adding.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>

#include "data/game_file.h"
#include "kit/list_box.h"
#include "kit/text.h"
#include "picture/loader.h"
#include "picture/scaled_copy.h"

QString OtherFileMessage(const QString& fileName) {
  return QStringLiteral("Fotografia \"%1\" už je v priečinku fotky a je iná.").arg(fileName);
}

// Scaling comes before the stop check, so a stop that arrives during a long scale still returns an
// empty result. Any std::exception from the scaler, the name check or the store becomes the error,
// led by the source's file name.
BatchResult StorePicture(const BatchPicture& picture, const std::string& folder, const StopRequest& stop) {
  BatchResult result;
  try {
    std::optional<picture::EncodedPicture> scaled;
    if (picture.scaledTo.isValid()) scaled = picture::ScaledCopyOfFile(picture.source, picture.scaledTo);
    if (stop && stop()) return result;
    const std::string name = kit::ToStd(picture.name);
    // A scaled copy takes the extension its encoder reports, which can differ from the source's
    // extension; a plain copy keeps the source's extension.
    const std::string extension = scaled ? kit::ToStd(scaled->extension) : ExtensionOf(kit::ToStd(picture.source));
    const std::string fileName = name + "." + extension;
    CheckFileNamePart(fileName);
    const std::string target = folder + "/" + fileName;
    const StoreResult stored =
        scaled ? StoreNewBytes(std::string_view(scaled->bytes.constData(), size_t(scaled->bytes.size())), target, stop)
               : StoreNewFile(kit::ToStd(picture.source), target, stop);
    // SameContent counts as stored, so a picture whose identical file is already in the folder
    // still yields an entry.
    switch (stored) {
      case StoreResult::Stored:
      case StoreResult::SameContent:
        result.stored = true;
        result.entry = kit::ToQ(MakeEntry(name, fileName));
        break;
      case StoreResult::OtherContent:
        result.error = OtherFileMessage(kit::ToQ(fileName));
        break;
      case StoreResult::Stopped:
        break;
    }
  } catch (const std::exception& error) {
    result.error = QStringLiteral("%1: %2").arg(QFileInfo(picture.source).fileName(), QString::fromUtf8(error.what()));
  }
  return result;
}

std::vector<BatchResult> StorePictures(QWidget* owner, const std::vector<BatchPicture>& pictures,
                                       const std::string& folder) {
  const int total = int(pictures.size());
  std::vector<BatchResult> results(pictures.size());
  // With no pictures, no task would post its end and the loop below would never quit.
  if (total == 0) return results;

  QProgressDialog progress(owner);
  progress.setObjectName(QStringLiteral("Pridavanie"));
  progress.setWindowTitle(owner ? owner->windowTitle() : QString());
  progress.setLabelText(QStringLiteral("Pridávam fotografie…"));
  progress.setCancelButtonText(QStringLiteral("Zrušiť"));
  auto* bar = new QProgressBar(&progress);
  bar->setFormat(QStringLiteral("%v z %m"));
  progress.setBar(bar);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setRange(0, total);
  progress.setMinimumDuration(0);
  // Not modal: the editor holds its own controls, and the question boxes of a batch stay the only modal ones.
  progress.setWindowModality(Qt::NonModal);
  progress.setValue(0);
  progress.show();

  std::atomic<bool> stop{false};
  QObject::connect(&progress, &QProgressDialog::canceled, [&stop] { stop = true; });
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  QEventLoop loop;
  QObject relay;  // takes each picture's end to this thread
  int done = 0;
  const StopRequest stopped = [&stop] { return stop.load(); };
  // Every task, including one skipped after Zrušiť, posts its end to relay, so done always reaches
  // total and the loop quits; once the dialog is cancelled, its value is left alone.
  for (int i = 0; i < total; ++i) {
    QThreadPool* workers = &pool;
    (void)QtConcurrent::run(workers, [&, i] {
      // The window's thread comes first when the cores are busy: the workers' threads are the pool's own.
      ::setpriority(PRIO_PROCESS, ::gettid(), 10);
      results[size_t(i)] = stop ? BatchResult{} : StorePicture(pictures[size_t(i)], folder, stopped);
      QMetaObject::invokeMethod(&relay, [&] {
        ++done;
        if (!progress.wasCanceled()) progress.setValue(done);
        if (done == total) loop.quit();
      }, Qt::QueuedConnection);
    });
  }
  loop.exec();
  // The last task queues the quitting call just before it returns, so waiting here keeps pool,
  // results and the captured locals alive until every task has finished.
  pool.waitForDone();
  return results;
}

QStringList PictureFilesOf(const QStringList& paths, QStringList* notPictures) {
  const QStringList extensions = picture::PictureExtensions();
  QStringList pictures;
  const auto take = [&](const QFileInfo& file) {
    // A path is classified only by its lower-cased extension; a path that is not a folder is taken
    // as given, whether or not it exists.
    if (extensions.contains(file.suffix().toLower())) pictures << file.absoluteFilePath();
    else notPictures->append(file.fileName());
  };
  QCollator collator = kit::NameCollator();
  collator.setNumericMode(true);
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.isDir()) {
      take(info);
      continue;
    }
    // Only files directly in the folder are listed. Numeric mode puts "foto2" before "foto10".
    // Sorting happens within each folder, and the given paths keep their own order.
    QFileInfoList files = QDir(path).entryInfoList(QDir::Files);
    std::stable_sort(files.begin(), files.end(), [&](const QFileInfo& a, const QFileInfo& b) {
      return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    for (const QFileInfo& file : files) take(file);
  }
  return pictures;
}
