#pragma once
// The name prompt: asks for one name, for a player or for the person in a picture.
#include "kit/dialog.h"

class QFrame;
class QLineEdit;
class QPushButton;
namespace kit {
class Label;
}

class TNazov : public kit::Dialog {
  Q_OBJECT
public:
  TNazov();

  QFrame* Bevel1;
  kit::Label* Label1;
  // After OK the caller reads the name from here, untrimmed.
  QLineEdit* Edit1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void Edit1Change();

protected:
  void FormShow() override;
};

extern TNazov* Nazov;
