#include "kit/picture_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <exception>

#include "picture/loader.h"

namespace kit {
namespace {

constexpr int kPaneSize = 180;

struct PictureFormat {
  const char* name;  // Slovak, as Qt's own dialog around the filter speaks
  QStringList extensions;
};

// One filter entry a format, in this order; only the extensions that the loader reads are offered.
const PictureFormat kFormats[] = {
    {"Obrázky JPEG", {"jpg", "jpeg"}},
    {"Obrázky HEIF", {"heic", "heif"}},
    {"Obrázky AVIF", {"avif"}},
    {"Obrázky PNG", {"png"}},
    {"Obrázky WebP", {"webp"}},
    {"Obrázky GIF", {"gif"}},
    {"Obrázky TIFF", {"tif", "tiff"}},
    {"Bitmapy", {"bmp"}},
    {"Ikony", {"ico"}},
    {"Metasúbory", {"wmf", "emf"}},
};

QString Patterns(const QStringList& extensions) {
  QStringList patterns;
  for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
  return patterns.join(u';');
}

// Shows the picture shrunk to fit the pane; anything that is not a loadable picture leaves it empty.
void ShowPreview(QLabel* pane, const QString& path) {
  QImage picture;
  try {
    picture = picture::LoadPicture(path);
  } catch (const std::exception&) {
    pane->clear();
    return;
  }
  const QSize room = pane->contentsRect().size();
  if (picture.width() > room.width() || picture.height() > room.height())
    picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  pane->setPixmap(QPixmap::fromImage(picture));
}

}  // namespace

QString PictureFilter() {
  const QStringList readable = picture::PictureExtensions();
  QStringList entries{QStringLiteral("Všetky obrázky"), Patterns(readable)};
  QStringList named;
  for (const PictureFormat& format : kFormats) {
    QStringList extensions;
    for (const QString& extension : format.extensions) {
      if (readable.contains(extension)) extensions << extension;
    }
    named += extensions;
    if (!extensions.isEmpty()) entries << QString::fromUtf8(format.name) << Patterns(extensions);
  }
  // A format the loader learns before this table does is still offered, under its extension.
  for (const QString& extension : readable) {
    if (!named.contains(extension)) {
      entries << QStringLiteral("Obrázky ") + extension.toUpper() << Patterns({extension});
    }
  }
  return entries.join(u'|');
}

PictureDialog::PictureDialog(QObject* parent, const QString& name)
    : OpenDialog(parent, name, PictureFilter(), QString()) {}

void PictureDialog::Prepare(QFileDialog& dialog) {
  // Several pictures picked at once (Ctrl and Shift in the list) are added as a batch.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // Pictures are added one after another from one place: open where the last one was picked.
  if (!FileName.isEmpty()) dialog.selectFile(FileName);
  // Cameras name their files in capitals ("IMG_0012.JPG"): the patterns match in any case.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  auto* pane = new QLabel(&dialog);
  pane->setObjectName(QStringLiteral("PicturePreview"));
  pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  pane->setAlignment(Qt::AlignCenter);
  pane->setFixedSize(kPaneSize, kPaneSize);
  // Qt's own dialog lays itself out on a grid: the pane takes a new column to the right of it all.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
  QObject::connect(&dialog, &QFileDialog::currentChanged, pane,
                   [pane](const QString& path) { ShowPreview(pane, path); });
}

}  // namespace kit
