#pragma once
// The game editor: builds a game from picture files and saves it as a game file.
#include <functional>
#include <optional>
#include <string>

#include "data/MSubory.h"
#include "kit/dialog.h"
#include "picture/scaled_copy.h"

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class HeldControls;
class TDavka;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScreen;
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
  ~TNova() override;

  // The room a picture has in the picture area of scoring play on a screen, which the game window knows;
  // set at start. A picture larger than that is offered to be stored smaller.
  std::function<QSize(const QScreen*)> ScoringPictureRoom;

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
  // The batch window, for many pictures at once.
  TDavka* Davka;

  void Edit1Change();
  void ListBox1Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();

  // Adds picture files and folders (picked together, dropped, pasted) through the batch window; the files
  // that are no pictures are named in one message afterwards.
  void AddFiles(const QStringList& paths);
  // Ctrl+V or Shift+Insert outside the game name box: files as a drop, a picture under a name asked for.
  void PasteClipboard();

  // Opens the editor for a new game.
  void NewGame();
  // Opens the saved game at path in the editor. Raises IoError, and shows nothing, when it cannot be read.
  void ChangeGame(const QString& path);

protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // Asks, for a picture larger than the picture area of scoring play on this screen, whether to store it
  // scaled down to fit, judged by the size in its header; the size to scale it to when the answer is "Áno".
  std::optional<QSize> OfferScaledCopy(const QString& path);
  // The size a picture of that size is stored at when it is larger than scoring play's picture area.
  std::optional<QSize> FittedToRoom(QSize picture);
  // Holds the editor's controls while pictures are being added, and marks it busy.
  HeldControls Hold();
  void AddBatch(const QStringList& pictures);
  void AddClipboardPicture(QByteArray jpeg, QImage image);
  // The entries' names, less the entry in row `except`.
  QStringList EntryNames(int except = -1) const;
  // Runs the write of a picture into the photo folder with its progress shown and the editor held.
  void WithProgress(const std::function<void(const ::CopyProgress&)>& write);
  bool copying_ = false;
};

extern TNova* Nova;
