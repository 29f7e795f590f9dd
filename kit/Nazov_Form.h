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
  // Shows the prompt with its box holding this name, for this showing only; the modal result.
  int ShowModalWith(const QString& name);

protected:
  void FormShow() override;

private:
  QString prefill_;
};

extern TNazov* Nazov;
