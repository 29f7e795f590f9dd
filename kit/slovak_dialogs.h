#pragma once
// Qt's own dialogs in Slovak: Qt's translation, our own for the texts it lacks (the standard buttons
// among them), and the file list's columns written the Slovak way whatever the desktop's language.
class QAbstractProxyModel;
class QObject;

namespace kit {

// Installs Qt's Slovak translation and, behind it, ours; call once after the QApplication exists.
void InstallSlovakDialogs();

// A model over a file dialog's file list that writes its size, type and date columns in Slovak
// (QFileDialog::setProxyModel); Qt writes them in the desktop's language.
QAbstractProxyModel* MakeSlovakFileColumns(QObject* parent);

}  // namespace kit
