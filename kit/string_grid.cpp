#include "kit/string_grid.h"

#include <QHeaderView>

namespace kit {

StringGrid::StringGrid(QWidget* parent, const QString& name, int columns, int rowHeight) : QTableWidget(parent) {
  setObjectName(name);
  setColumnCount(columns);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  SetRowCount(2);
}

void StringGrid::SetRowCount(int rows) {
  setRowCount(rows);
  for (int column = 0; column < columnCount(); ++column) {
    if (rows > 0 && !item(0, column)) SetCell(column, 0, QString());
  }
}

QString StringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int column, int row, const QString& text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  QTableWidgetItem* cell = item(row, column);
  if (!cell) {
    cell = new QTableWidgetItem();
    if (row == 0) cell->setBackground(palette().button());  // the fixed row looks like a header
    setItem(row, column, cell);
  }
  cell->setText(text);
}

}  // namespace kit
