#pragma once
// The file open dialog: a filter, a default extension added to a name typed without one, an initial
// folder, the file chosen last offered again; a typed name need not exist. Always Qt's own dialog.
#include <QObject>
#include <QString>

class QFileDialog;
class QWidget;

namespace kit {

class OpenDialog : public QObject {
  Q_OBJECT
public:
  // filter in the "Description|*.ext|Description|*.a;*.b" form.
  OpenDialog(QObject* parent, const QString& name, const QString& filter, const QString& defaultExt);

  QString InitialDir;
  // The file chosen last, full path.
  QString FileName;
  // Every file chosen last, full paths, when the dialog lets several be chosen; else FileName alone.
  QStringList FileNames;
  // Lists files whose names begin with "." too, which Qt's dialog hides.
  bool ListHidden = false;

  // Shows the dialog modally; true when the user chose a file, which FileName then holds.
  bool Execute(QWidget* owner);
  // The filter of the next showings, in the form the constructor takes.
  void SetFilter(const QString& filter);

protected:
  // Lets a derived dialog add to Qt's dialog before it is shown (a preview pane, say).
  virtual void Prepare(QFileDialog& dialog);

private:
  QStringList filters_;
  QString defaultExt_;
};

// The same dialog for saving: a name typed without an extension gets the default one, and an existing
// file is replaced only after the user agrees. Set FileName to the name to propose.
class SaveDialog : public OpenDialog {
  Q_OBJECT
public:
  using OpenDialog::OpenDialog;

protected:
  void Prepare(QFileDialog& dialog) override;
};

// "Vytvorené hry|*.pxg" becomes Qt's "Vytvorené hry (*.pxg)".
QStringList QtNameFilters(const QString& filter);

}  // namespace kit
