#pragma once
// A list box: items addressed by index, kept in the order they are added, and a click event that only the
// user's changes of selection raise.
#include <QCollator>
#include <QListWidget>
#include <functional>

namespace kit {

// Names in the order people look them up: the user's language, or Slovak when the locale has none,
// ignoring case.
QCollator NameCollator();

class ListBox : public QListWidget {
  Q_OBJECT
public:
  ListBox(QWidget* parent, const QString& name);

  int Count() const { return count(); }
  // Throws ListIndexError for an index outside the list.
  QString Item(int index) const;
  QStringList Items() const;
  // The selected item's index, -1 when none is selected.
  int ItemIndex() const;
  // Selects from the program: raises no click event; an index outside the list selects nothing.
  void SetItemIndex(int index);
  void Add(const QString& text);
  // Throws ListIndexError for an index outside the list; afterwards nothing is selected.
  void Delete(int index);
  void Clear();
  // Raised when the user changes the selection by mouse or keyboard; runs under the handler guard.
  void OnClick(std::function<void()> handler);

private:
  int programChanges_ = 0;
  std::function<void()> onClick_;
};

}  // namespace kit
