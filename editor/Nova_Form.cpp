#include "editor/Nova_Form.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QImageWriter>
#include <QMimeData>
#include <QShortcut>
#include <QtConcurrent>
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
#include "editor/Davka_Form.h"
#include "kit/Nazov_Form.h"
#include "editor/batch_adding.h"
#include "editor/picture_names.h"
#include "kit/application.h"
#include "kit/controls.h"
#include "kit/events.h"
#include "kit/list_box.h"
#include "kit/message_box.h"
#include "kit/picture_box.h"
#include "kit/picture_dialog.h"
#include "picture/header_size.h"
#include "picture/loader.h"
#include "picture/scaled_copy.h"
#include "kit/text.h"

TNova* Nova = nullptr;

namespace {

constexpr int kProgressSteps = 1000;

}  // namespace

// Disables controls for its lifetime and marks the editor busy, then gives each control its own state back,
// and the focus.
class HeldControls {
public:
  HeldControls(bool* busy, std::initializer_list<QWidget*> controls) : busy_(busy), focus_(QApplication::focusWidget()) {
    *busy_ = true;
    for (QWidget* control : controls) {
      held_.push_back({control, control->isEnabled()});
      control->setEnabled(false);
    }
  }
  HeldControls(const HeldControls&) = delete;
  HeldControls& operator=(const HeldControls&) = delete;
  ~HeldControls() {
    *busy_ = false;
    for (const auto& [control, enabled] : held_) control->setEnabled(enabled);
    if (focus_ && focus_->isEnabled()) focus_->setFocus();
  }

private:
  struct Held {
    QWidget* control;
    bool enabled;
  };
  bool* busy_;
  std::vector<Held> held_;
  QPointer<QWidget> focus_;
};

namespace {

// Runs work on a worker thread while the event loop goes on; its result.
template <typename Work>
auto OnWorker(Work work) {
  QFutureWatcher<decltype(work())> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(QtConcurrent::run(std::move(work)));
  if (!watcher.isFinished()) loop.exec();
  return watcher.result();
}

// The local files among a drop's or the clipboard's addresses.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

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
  Button3->setEnabled(false);
  Button4 = kit::MakeButton(this, QStringLiteral("Button4"), QStringLiteral("OK"), {80, 288, 91, 25});
  Button5 = kit::MakeButton(this, QStringLiteral("Button5"), QStringLiteral("Zrušiť"), {192, 288, 91, 25});
  CopyProgress = new QProgressBar(this);
  CopyProgress->setObjectName(QStringLiteral("CopyProgress"));
  CopyProgress->setGeometry(16, 232, 201, 25);
  CopyProgress->setRange(0, kProgressSteps);
  CopyProgress->hide();
  OpenPictureDialog1 = new kit::PictureDialog(this, QStringLiteral("OpenPictureDialog1"));
  Davka = new TDavka();
  setAcceptDrops(true);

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
  kit::OnClick(Button3, [this] { Button3Click(); });
  // "Premenovať" follows the selection however it changes, by the user or by the program.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { Button3->setEnabled(ListBox1->ItemIndex() >= 0); });
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
    // The game name box takes its own paste first.
    auto* paste = new QShortcut(keys, this);
    connect(paste, &QShortcut::activated, this, kit::Guarded([this] { PasteClipboard(); }));
  }
  kit::OnClick(Button4, [this] { Button4Click(); });
  kit::OnClick(Button5, [this] { Button5Click(); });
}

TNova::~TNova() { delete Davka; }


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
  if (OpenPictureDialog1->FileNames.size() > 1) return AddFiles(OpenPictureDialog1->FileNames);
  if (Nazov->ShowModal() != kit::ResultOk) return;
  const std::string picked = kit::ToStd(OpenPictureDialog1->FileName);
  const std::string name = kit::ToStd(Nazov->Edit1->text());
  // The picture takes the person's name in the photo folder; neither the name nor an extension cut out
  // of a dotted folder may lead out of it.
  CheckFileNamePart(name);
  // The size to store the picture at when the user wants it smaller; otherwise the file is copied as it is.
  const std::optional<QSize> scaledTo = OfferScaledCopy(OpenPictureDialog1->FileName);
  std::string fileName = name + "." + ExtensionOf(picked);
  if (!scaledTo) CheckFileNamePart(fileName);
  std::error_code ignored;
  // A folder that cannot be made is reported by the copy into it.
  std::filesystem::create_directory(PhotoFolder, ignored);
  WithProgress([&](const ::CopyProgress& onBlock) {
    if (scaledTo) {
      const QString path = OpenPictureDialog1->FileName;
      const QSize size = *scaledTo;
      // A picture that cannot be decoded after all is copied as it is, as one that is not asked about.
      const auto scaled = OnWorker([path, size]() -> std::optional<picture::EncodedPicture> {
        try {
          return picture::ScaledCopyOfFile(path, size);
        } catch (const picture::PictureError&) {
          return std::nullopt;
        }
      });
      if (scaled) {
        fileName = name + "." + kit::ToStd(scaled->extension);
        const std::string_view bytes(scaled->bytes.constData(), size_t(scaled->bytes.size()));
        return WriteFileBlocks(PhotoFolder + "/" + fileName, bytes, onBlock);
      }
      CheckFileNamePart(fileName);
    }
    CopyFileBlocks(picked, PhotoFolder + "/" + fileName, onBlock);
  });
  ListBox1->Add(kit::ToQ(MakeEntry(name, fileName)));
  Button4->setEnabled(true);
}

std::optional<QSize> TNova::FittedToRoom(QSize picture) {
  // The game shows a picture at its own size: one larger than the picture area shows only its middle.
  if (!ScoringPictureRoom) return std::nullopt;
  const QSize room = ScoringPictureRoom(screen());
  if (picture.width() <= room.width() && picture.height() <= room.height()) return std::nullopt;
  return picture::FittingSize(picture, room);
}

std::optional<QSize> TNova::OfferScaledCopy(const QString& path) {
  QSize size;
  try {
    size = picture::TurnedSizeFromHeader(path);
  } catch (const picture::PictureError&) {
    return std::nullopt;  // copied as it is, as always; the preview and play say what is wrong with it
  }
  const std::optional<QSize> fitted = FittedToRoom(size);
  if (!fitted) return std::nullopt;
  const QString question =
      QStringLiteral("Fotografia má %1 × %2 bodov a na obrazovku sa nezmestí celá. "
                     "Uložiť ju zmenšenú na %3 × %4 bodov?")
          .arg(size.width())
          .arg(size.height())
          .arg(fitted->width())
          .arg(fitted->height());
  if (!kit::AskYesNo(question)) return std::nullopt;
  return fitted;
}

void TNova::WithProgress(const std::function<void(const ::CopyProgress&)>& write) {
  // Events run between the blocks: nothing of the editor may act on a game that is half added.
  CopyProgress->setValue(0);
  CopyProgress->show();
  CopyProgress->raise();
  const auto done = qScopeGuard([this] { CopyProgress->hide(); });
  const HeldControls held = Hold();
  write([this](std::uint64_t copied, std::uint64_t total) {
    CopyProgress->setValue(total == 0 ? kProgressSteps : int(copied * kProgressSteps / total));
    kit::ProcessPendingEvents();
  });
}

HeldControls TNova::Hold() { return HeldControls(&copying_, {Edit1, ListBox1, Button1, Button2, Button3, Button4, Button5}); }

QStringList TNova::EntryNames(int except) const {
  QStringList names;
  for (int i = 0; i < ListBox1->Count(); ++i)
    if (i != except) names << EntryName(ListBox1->Item(i));
  return names;
}

void TNova::AddFiles(const QStringList& paths) {
  if (copying_) return;
  QStringList notPictures;
  const QStringList pictures = PictureFilesOf(paths, &notPictures);
  if (!pictures.isEmpty()) AddBatch(pictures);
  // Named once the batch is over, whatever became of it.
  if (!notPictures.isEmpty())
    kit::ShowMessage(QStringLiteral("Tieto súbory nie sú obrázky: ") + notPictures.join(QStringLiteral(", ")));
}

void TNova::AddBatch(const QStringList& pictures) {
  const std::optional<std::vector<TDavka::Row>> rows = Davka->Execute(pictures, EntryNames());
  if (!rows || rows->empty()) return;
  std::vector<BatchPicture> batch;
  int larger = 0;
  for (const TDavka::Row& row : *rows) {
    BatchPicture picture{row.path, row.name, {}};
    try {
      if (const std::optional<QSize> fitted = FittedToRoom(picture::TurnedSizeFromHeader(row.path))) {
        picture.scaledTo = *fitted;
        ++larger;
      }
    } catch (const picture::PictureError&) {
      // copied as it is, as a single picture would be
    }
    batch.push_back(picture);
  }
  if (larger > 0 && !kit::AskYesNo(ShrinkQuestion(larger))) {
    for (BatchPicture& picture : batch) picture.scaledTo = QSize();
  }
  std::error_code ignored;
  std::filesystem::create_directory(PhotoFolder, ignored);  // a folder that cannot be made fails each picture
  std::vector<BatchResult> results;
  {
    const HeldControls held = Hold();
    results = StorePictures(this, batch, PhotoFolder);
  }
  QStringList failures;
  for (const BatchResult& result : results) {
    if (result.stored) {
      ListBox1->Add(result.entry);
      Button4->setEnabled(true);
    } else if (!result.error.isEmpty()) {
      failures << result.error;
    }
  }
  if (!failures.isEmpty()) kit::ShowError(failures.join(u'\n'));
}

void TNova::PasteClipboard() {
  if (copying_ || Edit1->hasFocus()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  const QStringList files = LocalFiles(data);
  if (!files.isEmpty()) return AddFiles(files);
  // What is needed is taken now: the clipboard may change while the name is asked for.
  QByteArray jpeg = data->data(QStringLiteral("image/jpeg"));
  QImage image = data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
  if (jpeg.isEmpty() && image.isNull()) return;
  AddClipboardPicture(std::move(jpeg), std::move(image));
}

void TNova::AddClipboardPicture(QByteArray jpeg, QImage image) {
  picture::EncodedPicture stored{jpeg, QStringLiteral("jpg")};
  if (!jpeg.isEmpty()) {
    image = picture::DecodePicture(jpeg, QStringLiteral("clipboard.jpg"));  // its size, turned
  } else {
    stored.extension = QStringLiteral("png");
    QBuffer buffer(&stored.bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw picture::PictureError(writer.errorString().toStdString());
  }
  if (Nazov->ShowModal() != kit::ResultOk) return;
  const QString problem = NameProblem(Nazov->Edit1->text(), EntryNames());
  if (!problem.isEmpty()) return kit::ShowError(problem);
  const QString name = TrimmedName(Nazov->Edit1->text());
  if (const std::optional<QSize> fitted = FittedToRoom(image.size())) {
    if (kit::AskYesNo(ShrinkQuestion(1))) stored = picture::EncodeScaled(image, *fitted);
  }
  const QString fileName = name + u'.' + stored.extension;
  std::error_code ignored;
  std::filesystem::create_directory(PhotoFolder, ignored);
  const StoreResult result =
      StoreNewBytes(std::string_view(stored.bytes.constData(), size_t(stored.bytes.size())),
                    PhotoFolder + "/" + kit::ToStd(fileName));
  if (result == StoreResult::OtherContent) return kit::ShowError(OtherFileMessage(fileName));
  ListBox1->Add(kit::ToQ(MakeEntry(kit::ToStd(name), kit::ToStd(fileName))));
  Button4->setEnabled(true);
}

void TNova::Button3Click() {
  const int selected = ListBox1->ItemIndex();
  if (selected < 0) return;
  const std::string entry = kit::ToStd(ListBox1->Item(selected));
  const std::string oldFile = EntryFileName(entry);
  if (Nazov->ShowModalWith(EntryName(kit::ToQ(entry))) != kit::ResultOk) return;
  const QString problem = NameProblem(Nazov->Edit1->text(), EntryNames(selected));
  if (!problem.isEmpty()) return kit::ShowError(problem);
  const std::string name = kit::ToStd(TrimmedName(Nazov->Edit1->text()));
  const std::string fileName = name + "." + ExtensionOf(oldFile);
  // The old file stays: other games may show it under the old name.
  if (StoreNewFile(PhotoFolder + "/" + oldFile, PhotoFolder + "/" + fileName) == StoreResult::OtherContent)
    return kit::ShowError(OtherFileMessage(kit::ToQ(fileName)));
  ListBox1->item(selected)->setText(kit::ToQ(MakeEntry(name, fileName)));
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

void TNova::dragEnterEvent(QDragEnterEvent* event) {
  if (!copying_ && !LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TNova::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // The file manager waits for the drop to end: the batch window opens after it.
  QMetaObject::invokeMethod(this, kit::Guarded([this, files] { AddFiles(files); }), Qt::QueuedConnection);
}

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
