/*
 * Builds the batch window TDavka, with one list row per picture file: a RowWidget holding a
 * thumbnail, the file's name, a name box filled with a proposed name, and a red reason label.
 * Execute fills the rows, shows the window modally and reads back each row's path and trimmed
 * name. Every edit reruns CheckNames, which tests each name against taken_ and the other rows and
 * enables DavkaOK only when every row passes. Thumbnails are made on the thumbnails_ pool and set
 * on their row when done. DavkaVynechat or the Delete key removes the selected rows.
 */
#include "editor/Davka_Form.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QtConcurrent>

#include "editor/picture_names.h"
#include "kit/controls.h"
#include "kit/events.h"
#include "kit/settings.h"
#include "picture/reduced_picture.h"

namespace {

// done() saves the window size under this key and Execute restores it.
const QString kSizeKey = QStringLiteral("Davka/size");

// One row of the list: thumbnail, file name, name box and the reason under it.
class RowWidget : public QWidget {
public:
  RowWidget(const QString& path, QWidget* parent) : QWidget(parent), path(path) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    thumbnail = new QLabel(this);
    thumbnail->setObjectName(QStringLiteral("Nahlad"));
    thumbnail->setFixedSize(picture::kThumbnailSize, picture::kThumbnailSize);
    thumbnail->setAlignment(Qt::AlignCenter);
    layout->addWidget(thumbnail);
    auto* column = new QVBoxLayout;
    auto* file = new QLabel(QFileInfo(path).fileName(), this);
    file->setObjectName(QStringLiteral("Subor"));
    file->setTextFormat(Qt::PlainText);
    column->addWidget(file);
    name = kit::MakeEdit(this, QStringLiteral("Meno"), {});
    // Prefilled from the file name, so often only a correction is needed.
    name->setText(ProposedName(QFileInfo(path).fileName()));
    column->addWidget(name);
    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("Dovod"));
    reason->setTextFormat(Qt::PlainText);
    reason->setStyleSheet(QStringLiteral("color: #c00000;"));
    column->addWidget(reason);
    column->addStretch();
    layout->addLayout(column, 1);
  }

  QString path;
  QLabel* thumbnail;
  QLineEdit* name;
  QLabel* reason;
};

// Holds for every row, since AddRow gives each item a RowWidget.
RowWidget* RowAt(const QListWidget* list, int row) {
  return static_cast<RowWidget*>(list->itemWidget(list->item(row)));
}

}  // namespace

TDavka::TDavka() : kit::Dialog(QStringLiteral("Davka"), QStringLiteral("Pridanie fotografií"), 720, 520) {
  // Resizable, unlike the other dialogs: a class's photographs need room.
  setMinimumSize(420, 300);
  // Lifts any upper size limit and drops the fixed-size hint, so the size grip works.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  setSizeGripEnabled(true);

  DavkaZoznam = new QListWidget(this);
  DavkaZoznam->setObjectName(QStringLiteral("DavkaZoznam"));
  DavkaZoznam->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DavkaZoznam->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Lets eventFilter catch Delete on the list.
  DavkaZoznam->installEventFilter(this);
  // Left without text; CheckNames writes the count into it.
  DavkaOK = kit::MakeButton(this, QStringLiteral("DavkaOK"), QString(), {});
  DavkaVynechat = kit::MakeButton(this, QStringLiteral("DavkaVynechat"), QStringLiteral("Vynechať"), {});
  DavkaZrusit = kit::MakeButton(this, QStringLiteral("DavkaZrusit"), QStringLiteral("Zrušiť"), {});
  SetModalResult(DavkaOK, kit::ResultOk);
  SetModalResult(DavkaZrusit, kit::ResultCancel);
  SetCancelButton(DavkaZrusit);
  kit::OnClick(DavkaVynechat, [this] { DavkaVynechatClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DavkaZoznam, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DavkaVynechat);
  buttons->addStretch();
  buttons->addWidget(DavkaOK);
  buttons->addWidget(DavkaZrusit);
  layout->addLayout(buttons);
}

TDavka::~TDavka() {
  thumbnails_.clear();
  // clear drops tasks not yet begun, and waitForDone waits for those under way, so no task runs
  // once the pool is gone.
  thumbnails_.waitForDone();
}

std::optional<std::vector<TDavka::Row>> TDavka::Execute(const QStringList& paths, const QStringList& taken) {
  taken_ = taken;
  // Removes the rows of an earlier Execute before the new ones are added.
  DavkaZoznam->clear();
  for (const QString& path : paths) AddRow(path);
  CheckNames();
  resize(kit::Settings().value(kSizeKey, QSize(720, 520)).toSize());
  if (RowCount() > 0) NameBox(0)->setFocus();
  const int result = ShowModal();
  // Thumbnails not begun are not needed any more; those under way end into rows that are gone.
  thumbnails_.clear();
  std::vector<Row> rows;
  // Read before clear(), which deletes the row widgets; the names are trimmed here, not in the
  // boxes.
  for (int i = 0; i < RowCount(); ++i) rows.push_back({RowAt(DavkaZoznam, i)->path, TrimmedName(NameBox(i)->text())});
  DavkaZoznam->clear();
  // Rows are read even on cancel, only to be thrown away.
  if (result != kit::ResultOk) return std::nullopt;
  return rows;
}

void TDavka::AddRow(const QString& path) {
  auto* item = new QListWidgetItem(DavkaZoznam);
  auto* row = new RowWidget(path, DavkaZoznam);
  item->setSizeHint(row->sizeHint());
  DavkaZoznam->setItemWidget(item, row);
  row->name->installEventFilter(this);
  // One name can make another a duplicate, so every change rechecks all rows.
  kit::OnChange(row->name, [this] { CheckNames(); });
  QObject::connect(row->name, &QLineEdit::returnPressed, this, [this, box = row->name] {
    const int next = RowOf(box) + 1;
    // With 3 rows, Enter in row 1 moves to row 2, while Enter in row 2 does nothing; a box no
    // longer found gives -1 + 1 = 0 and also does nothing.
    if (next <= 0 || next >= RowCount()) return;
    DavkaZoznam->scrollToItem(DavkaZoznam->item(next));
    NameBox(next)->setFocus();
  });

  // Made on a worker; the row shows it when it comes, if the row is still there.
  auto* watcher = new QFutureWatcher<QImage>(row);
  QObject::connect(watcher, &QFutureWatcher<QImage>::finished, row, [row, watcher] {
    const QImage thumbnail = watcher->result();
    if (!thumbnail.isNull()) row->thumbnail->setPixmap(QPixmap::fromImage(thumbnail));
  });
  // Run on thumbnails_ rather than the global pool, so the destructor and Execute can drop and
  // await exactly these tasks.
  watcher->setFuture(QtConcurrent::run(&thumbnails_, [path] {
    try {
      return picture::Thumbnail(path);
    } catch (const std::exception&) {
      return QImage();  // the row stays without one; adding says what is wrong with the file
    }
  }));
}

int TDavka::RowCount() const { return DavkaZoznam->count(); }
QLineEdit* TDavka::NameBox(int row) const { return RowAt(DavkaZoznam, row)->name; }
QLabel* TDavka::Reason(int row) const { return RowAt(DavkaZoznam, row)->reason; }
QLabel* TDavka::Thumbnail(int row) const { return RowAt(DavkaZoznam, row)->thumbnail; }

// -1 for any object that is not a name box, such as the list itself.
int TDavka::RowOf(const QObject* box) const {
  for (int i = 0; i < RowCount(); ++i)
    if (NameBox(i) == box) return i;
  return -1;
}

void TDavka::CheckNames() {
  // Starts false for an empty list, so "Pridať" stays disabled with no rows.
  bool right = RowCount() > 0;
  for (int i = 0; i < RowCount(); ++i) {
    QStringList taken = taken_;
    for (int j = 0; j < RowCount(); ++j)
      if (j != i) taken << NameBox(j)->text();
    const QString problem = NameProblem(NameBox(i)->text(), taken);
    Reason(i)->setText(problem);
    right = right && problem.isEmpty();
  }
  DavkaOK->setText(QStringLiteral("Pridať ") + PhotographsToAdd(RowCount()));
  DavkaOK->setEnabled(right);
}

void TDavka::DavkaVynechatClick() {
  const QList<QListWidgetItem*> selected = DavkaZoznam->selectedItems();
  if (selected.isEmpty()) return;
  int first = RowCount();
  // The lowest selected row: with rows 2 and 5 of 7 selected, first is 2, and after removal row 2
  // of the 5 left is the former row 3.
  for (QListWidgetItem* item : selected) first = qMin(first, DavkaZoznam->row(item));
  for (QListWidgetItem* item : selected) delete item;
  CheckNames();
  // The next row takes the place of those left out, so that Delete can go on down the list.
  if (RowCount() > 0) DavkaZoznam->setCurrentRow(qMin(first, RowCount() - 1));
}

bool TDavka::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DavkaZoznam && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Consumed here so that Delete never reaches the list's own handling.
    kit::Guard([this] { DavkaVynechatClick(); });
    return true;
  }
  // Typing a name selects its row, so that "Vynechať" leaves out the row being looked at.
  if (event->type() == QEvent::FocusIn) {
    const int row = RowOf(watched);
    // Only when unselected, so a selection of several rows that includes this one is kept.
    if (row >= 0 && !DavkaZoznam->item(row)->isSelected()) DavkaZoznam->setCurrentRow(row);
  }
  return kit::Dialog::eventFilter(watched, event);
}

void TDavka::done(int result) {
  // Saved on every close, OK or not, for the next Execute.
  kit::Settings().setValue(kSizeKey, size());
  kit::Dialog::done(result);
}
