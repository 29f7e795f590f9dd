/*
 * Configures Qt's non-native QFileDialog from OpenDialog's public fields and lets Prepare adjust
 * it. The chosen paths are copied back only when the user accepts.
 */
#include "kit/open_dialog.h"

#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileInfo>

#include "kit/slovak_dialogs.h"

namespace kit {

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // Takes descriptions and patterns in pairs, and a trailing description without patterns is
  // dropped: "Games|*.pxg;*.px|Other" gives only "Games (*.pxg *.px)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << parts[i] + QStringLiteral(" (") + patterns + u')';
  }
  return filters;
}

OpenDialog::OpenDialog(QObject* parent, const QString& name, const QString& filter, const QString& defaultExt)
    : QObject(parent), filters_(QtNameFilters(filter)), defaultExt_(defaultExt) {
  setObjectName(name);
}

void OpenDialog::Prepare(QFileDialog&) {}

void OpenDialog::SetFilter(const QString& filter) { filters_ = QtNameFilters(filter); }

void SaveDialog::Prepare(QFileDialog& dialog) { dialog.setAcceptMode(QFileDialog::AcceptSave); }

bool OpenDialog::Execute(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setObjectName(objectName());
  // Qt's own dialog is needed for the proxy model and for any widgets Prepare adds.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters_);
  dialog.setDefaultSuffix(defaultExt_);
  if (ListHidden) dialog.setFilter(dialog.filter() | QDir::Hidden);
  dialog.setProxyModel(MakeSlovakFileColumns(&dialog));
  if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
  if (!FileName.isEmpty()) dialog.selectFile(QFileInfo(FileName).fileName());
  // Runs last, so a derived dialog's settings override the defaults above.
  Prepare(dialog);
  // On cancel, FileName and FileNames keep their previous values.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileNames = dialog.selectedFiles();
  FileName = FileNames.first();
  return true;
}

}  // namespace kit
