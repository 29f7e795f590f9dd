#include "kit/picture_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <exception>

#include "kit/picture_loader.h"

namespace kit {
namespace {

constexpr int kPaneSize = 180;

// Slovak, as Qt's own dialog around the filter speaks.
QString Describe(const QString& extension) {
  if (extension == u"jpg" || extension == u"jpeg") return QStringLiteral("Obrázky JPEG");
  if (extension == u"bmp") return QStringLiteral("Bitmapy");
  if (extension == u"ico") return QStringLiteral("Ikony");
  if (extension == u"png") return QStringLiteral("Obrázky PNG");
  return QStringLiteral("Obrázky ") + extension.toUpper();
}

QString Pattern(const QString& extension) { return QStringLiteral("*.") + extension; }

// Shows the picture shrunk to fit the pane; anything that is not a loadable picture leaves it empty.
void ShowPreview(QLabel* pane, const QString& path) {
  QImage picture;
  try {
    picture = LoadPicture(path);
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
  QStringList all;
  QStringList each;
  for (const QString& extension : PictureExtensions()) {
    all << Pattern(extension);
    each << Describe(extension) << Pattern(extension);
  }
  return (QStringList{QStringLiteral("Všetky obrázky"), all.join(u';')} + each).join(u'|');
}

PictureDialog::PictureDialog(QObject* parent, const QString& name)
    : OpenDialog(parent, name, PictureFilter(), QString()) {}

void PictureDialog::Prepare(QFileDialog& dialog) {
  dialog.setFileMode(QFileDialog::ExistingFile);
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
