#pragma once
// The about window: the product's name and version, the program's icon and the author's contacts, of
// which the e-mail and the web address are links.
#include "kit/dialog.h"

class QLabel;
class QPushButton;

namespace kit {
class Label;
class Panel;
class PictureBox;
}  // namespace kit

class TOPrograme : public kit::Dialog {
  Q_OBJECT
public:
  TOPrograme();

  kit::Panel* Panel1;
  kit::PictureBox* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  kit::Label* Label1;
  QLabel* AutorText;
  QLabel* StaticText2;
  QLabel* StaticText3;
  kit::Label* Label6;
  QLabel* StaticText6;
  kit::Label* Label2;
  QLabel* StaticText4;
  kit::Label* Label3;
  QLabel* StaticText5;
  kit::Label* Label7;
  QLabel* StaticText7;
  QPushButton* OKButton;

  void StaticText5Click();
  void StaticText7Click();
  void StaticText5MouseMove();
  void Panel1MouseMove();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QObject* pressed_ = nullptr;  // the link under a left-button press, for the click on release
};

extern TOPrograme* OPrograme;
