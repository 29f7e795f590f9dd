/*
 * Wraps QListWidget with index-based access and a click callback. Every change the program makes
 * raises programChanges_ while it lasts. The selection-changed connection calls onClick_ only
 * while that count is zero, so only the user's changes reach the handler.
 */
#include "kit/list_box.h"

#include <QLocale>
#include <QScopeGuard>

#include "data/errors.h"
#include "kit/guard.h"

namespace kit {

QCollator NameCollator() {
  // Without a language of the user's (the C locale collates by code point, putting "Č" after "Z"),
  // the game's own language decides.
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::Slovak, QLocale::Slovakia) : QLocale();
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

ListBox::ListBox(QWidget* parent, const QString& name) : QListWidget(parent) {
  setObjectName(name);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A counter rather than a flag, so a change begun inside another program change keeps the
  // handler silent until the outer one ends.
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (programChanges_ == 0 && onClick_) Guard(onClick_);
  });
}

QString ListBox::Item(int index) const {
  // For a list of three items, Item(3) and Item(-1) both throw.
  if (index < 0 || index >= count()) throw ListIndexError(index);
  return item(index)->text();
}

QStringList ListBox::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << item(i)->text();
  return items;
}

int ListBox::ItemIndex() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::SetItemIndex(int index) {
  ++programChanges_;
  // Lowers the count on every exit, exceptions included, so a failed change cannot silence clicks
  // for good.
  const auto done = qScopeGuard([this] { --programChanges_; });
  if (index >= 0 && index < count()) {
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
  } else {
    clearSelection();
    // Clearing the current item as well leaves no item current, not only none selected.
    setCurrentItem(nullptr);
  }
}

void ListBox::Add(const QString& text) {
  ++programChanges_;
  const auto done = qScopeGuard([this] { --programChanges_; });
  addItem(text);
}

void ListBox::Delete(int index) {
  if (index < 0 || index >= count()) throw ListIndexError(index);
  ++programChanges_;
  const auto done = qScopeGuard([this] { --programChanges_; });
  // takeItem hands the removed item to the caller, so it is deleted here.
  delete takeItem(index);
  clearSelection();
  setCurrentItem(nullptr);
}

void ListBox::Clear() {
  ++programChanges_;
  const auto done = qScopeGuard([this] { --programChanges_; });
  clear();
}

void ListBox::OnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

}  // namespace kit
