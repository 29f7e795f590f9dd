#include "editor/Nova_Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "data/MSubory.h"
#include "data/game_file.h"
#include "editor/Nazov_Form.h"
#include "kit/application.h"
#include "kit/controls.h"
#include "kit/events.h"
#include "kit/list_box.h"
#include "kit/message_box.h"
#include "kit/picture_box.h"
#include "kit/picture_dialog.h"
#include "picture/loader.h"
#include "picture/scaled_copy.h"
#include "kit/text.h"

TNova* Nova = nullptr;

namespace {

constexpr int kProgressSteps = 1000;

// Disables controls for its lifetime, then gives each its own state back, and the focus.
class HeldControls {
public:
  explicit HeldControls(std::initializer_list<QWidget*> controls) : focus_(QApplication::focusWidget()) {
    for (QWidget* control : controls) {
      held_.push_back({control, control->isEnabled()});
      control->setEnabled(false);
    }
  }
  HeldControls(const HeldControls&) = delete;
  HeldControls& operator=(const HeldControls&) = delete;
  ~HeldControls() {
    for (const auto& [control, enabled] : held_) control->setEnabled(enabled);
    if (focus_ && focus_->isEnabled()) focus_->setFocus();
  }

private:
  struct Held {
    QWidget* control;
    bool enabled;
  };
  std::vector<Held> held_;
  QPointer<QWidget> focus_;
};

}  // namespace

TNova::TNova() : kit::Dialog(QStringLiteral("Nova"), QStringLiteral("Vytváranie novej hry"), 369, 324) {
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 353, 265);
  Label1 = new kit::Label(this, QStringLiteral("Label1"), QStringLiteral("Názov hry:"), {16, 19});
  Edit1 = kit::MakeEdit(this, QStringLiteral("Edit1"), {80, 16, 273, 21});
  Label2 = new kit::Label(this, QStringLiteral("Label2"), QStringLiteral("Fotografie v hre:"), {16, 48});
  ListBox1 = new kit::ListBox(this, QStringLiteral("ListBox1"));
  ListBox1->setGeometry(16, 72, 201, 153);
  Image1 = new kit::PictureBox(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(224, 72, 129, 193);
  Button1 = kit::MakeButton(this, QStringLiteral("Button1"), QStringLiteral("Pridať"), {16, 232, 75, 25});
  Button2 = kit::MakeButton(this, QStringLiteral("Button2"), QStringLiteral("Odstrániť"), {96, 232, 75, 25});
  Button3 = kit::MakeButton(this, QStringLiteral("Button3"), QStringLiteral("Premenovať"), {176, 232, 75, 25});
  Button3->hide();
  Button4 = kit::MakeButton(this, QStringLiteral("Button4"), QStringLiteral("OK"), {80, 288, 91, 25});
  Button5 = kit::MakeButton(this, QStringLiteral("Button5"), QStringLiteral("Zrušiť"), {192, 288, 91, 25});
  CopyProgress = new QProgressBar(this);
  CopyProgress->setObjectName(QStringLiteral("CopyProgress"));
  CopyProgress->setGeometry(16, 232, 201, 25);
  CopyProgress->setRange(0, kProgressSteps);
  CopyProgress->hide();
  OpenPictureDialog1 = new kit::PictureDialog(this, QStringLiteral("OpenPictureDialog1"));

  setTabOrder(Edit1, ListBox1);
  setTabOrder(ListBox1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Button4);
  setTabOrder(Button4, Button5);

  kit::OnChange(Edit1, [this] { Edit1Change(); });
  ListBox1->OnClick([this] { ListBox1Click(); });
  kit::OnClick(Button1, [this] { Button1Click(); });
  kit::OnClick(Button2, [this] { Button2Click(); });
  kit::OnClick(Button4, [this] { Button4Click(); });
  kit::OnClick(Button5, [this] { Button5Click(); });
}

void TNova::FormCreate() { SetPhotoFolder(); }

void TNova::Edit1Change() { Button4->setEnabled(!kit::IsBlank(Edit1->text()) && ListBox1->Count() > 0); }

void TNova::ListBox1Click() {
  const int selected = ListBox1->ItemIndex();
  Button2->setEnabled(selected >= 0);
  if (selected < 0) {
    Image1->Clear();
  } else {
    const std::string file = EntryFileName(kit::ToStd(ListBox1->Item(selected)));
    Image1->LoadFromFile(kit::ToQ(PhotoFolder + "/" + file));
  }
  Edit1Change();
}

void TNova::Button1Click() {
  if (!OpenPictureDialog1->Execute(this)) return;
  if (Nazov->ShowModal() != kit::ResultOk) return;
  const std::string picked = kit::ToStd(OpenPictureDialog1->FileName);
  const std::string name = kit::ToStd(Nazov->Edit1->text());
  // The picture takes the person's name in the photo folder; neither the name nor an extension cut out
  // of a dotted folder may lead out of it.
  CheckFileNamePart(name);
  // The scaled picture when the user wants one, or nothing: the picked file is then copied as it is.
  const std::optional<picture::EncodedPicture> scaled = OfferScaledCopy(OpenPictureDialog1->FileName);
  const std::string extension = scaled ? kit::ToStd(scaled->extension) : ExtensionOf(picked);
  const std::string fileName = name + "." + extension;
  CheckFileNamePart(fileName);
  std::error_code ignored;
  // A folder that cannot be made is reported by the copy into it.
  std::filesystem::create_directory(PhotoFolder, ignored);
  const std::string target = PhotoFolder + "/" + fileName;
  WithProgress([&](const ::CopyProgress& onBlock) {
    if (scaled) {
      WriteFileBlocks(target, std::string_view(scaled->bytes.constData(), size_t(scaled->bytes.size())), onBlock);
    } else {
      CopyFileBlocks(picked, target, onBlock);
    }
  });
  ListBox1->Add(kit::ToQ(MakeEntry(name, fileName)));
  Button4->setEnabled(true);
}

std::optional<picture::EncodedPicture> TNova::OfferScaledCopy(const QString& path) {
  QImage picture;
  try {
    picture = picture::LoadPicture(path);
  } catch (const picture::PictureError&) {
    return std::nullopt;  // copied as it is, as always; the preview and play say what is wrong with it
  }
  // The game shows a picture at its own size: one larger than the picture area shows only its middle.
  if (!ScoringPictureRoom) return std::nullopt;
  const QSize room = ScoringPictureRoom(screen());
  if (picture.width() <= room.width() && picture.height() <= room.height()) return std::nullopt;
  const QSize fitted = picture::FittingSize(picture.size(), room);
  const QString question =
      QStringLiteral("Fotografia má %1 × %2 bodov a na obrazovku sa nezmestí celá. "
                     "Uložiť ju zmenšenú na %3 × %4 bodov?")
          .arg(picture.width())
          .arg(picture.height())
          .arg(fitted.width())
          .arg(fitted.height());
  if (!kit::AskYesNo(question)) return std::nullopt;
  return picture::EncodeScaled(picture, fitted);
}

void TNova::WithProgress(const std::function<void(const ::CopyProgress&)>& write) {
  // Events run between the blocks: nothing of the editor may act on a game that is half added.
  copying_ = true;
  CopyProgress->setValue(0);
  CopyProgress->show();
  CopyProgress->raise();
  const auto done = qScopeGuard([this] {
    CopyProgress->hide();
    copying_ = false;
  });
  const HeldControls held{Edit1, ListBox1, Button1, Button2, Button3, Button4, Button5};
  write([this](std::uint64_t copied, std::uint64_t total) {
    CopyProgress->setValue(total == 0 ? kProgressSteps : int(copied * kProgressSteps / total));
    kit::ProcessPendingEvents();
  });
}

void TNova::Button2Click() {
  const int selected = ListBox1->ItemIndex();
  if (selected >= 0) ListBox1->Delete(selected);
}

void TNova::Button4Click() {
  std::vector<std::string> entries;
  for (const QString& entry : ListBox1->Items()) entries.push_back(kit::ToStd(entry));
  WriteGameFile(GameFilePath(kit::ToStd(Edit1->text())), entries);
  done(kit::ResultOk);
}

void TNova::Button5Click() { done(kit::ResultCancel); }

void TNova::closeEvent(QCloseEvent* event) {
  // Closing would end the modal loop under the copy that is still running.
  if (copying_) {
    event->ignore();
    return;
  }
  kit::Dialog::closeEvent(event);
}

void TNova::NewGame() {
  Edit1->clear();
  ListBox1->Clear();
  ListBox1Click();
  ShowModal();
}

void TNova::ChangeGame(const QString& path) {
  // A name that differs is a change of the box: the OK rule runs now, against the list as it was left.
  Edit1->setText(kit::ToQ(WithoutExtension(FileNameOnly(kit::ToStd(path)))));
  const std::vector<std::string> entries = ReadGameFile(kit::ToStd(path));
  ListBox1->Clear();
  for (const std::string& entry : entries) ListBox1->Add(kit::ToQ(entry));
  ShowModal();
}
