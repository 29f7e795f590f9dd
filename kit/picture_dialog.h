#pragma once
// The picture open dialog: the file open dialog with a preview pane, offering the pictures that
// LoadPicture reads, all of them together first. Unlike a game, the picked files must exist; several
// may be picked at once.
#include "kit/open_dialog.h"

namespace kit {

class PictureDialog : public OpenDialog {
  Q_OBJECT
public:
  PictureDialog(QObject* parent, const QString& name);

protected:
  void Prepare(QFileDialog& dialog) override;
};

// "Všetky obrázky|*.jpg;*.jpeg;...|Obrázky JPEG|*.jpg;*.jpeg|..." for PictureExtensions(): all pictures
// first, then one entry a format with its Slovak name; the dialog matches the patterns in any letter case.
QString PictureFilter();

}  // namespace kit
