#pragma once
// The game editor: builds a game from picture files and saves it as a game file.
#include <string>

#include "kit/dialog.h"

class QCloseEvent;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace kit {
class Label;
class ListBox;
class PictureBox;
class PictureDialog;
}  // namespace kit

class TNova : public kit::Dialog {
  Q_OBJECT
public:
  TNova();

  QFrame* Bevel1;
  kit::Label* Label1;
  // The game's name as typed; saved untrimmed.
  QLineEdit* Edit1;
  kit::Label* Label2;
  // The game's entries in the order they were added or read.
  kit::ListBox* ListBox1;
  // The selected entry's picture at its own size.
  kit::PictureBox* Image1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  // Shown over the Pridať row while a picture is copied.
  QProgressBar* CopyProgress;
  kit::PictureDialog* OpenPictureDialog1;

  void FormCreate();
  void Edit1Change();
  void ListBox1Click();
  void Button1Click();
  void Button2Click();
  void Button4Click();
  void Button5Click();

  // Opens the editor for a new game.
  void NewGame();
  // Opens the saved game at path in the editor. Raises IoError, and shows nothing, when it cannot be read.
  void ChangeGame(const QString& path);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void CopyPicture(const std::string& source, const std::string& target);
  bool copying_ = false;
};

extern TNova* Nova;
