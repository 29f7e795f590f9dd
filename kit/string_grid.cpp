/*
 * Builds a table the user cannot edit, select or focus. Grid row 0 lives in the horizontal header
 * items and the other grid rows are the table's rows shifted down by one. Cell, SetCell and the
 * row counts translate between the two numberings.
 */
#include "kit/string_grid.h"

#include <QHeaderView>
#include <algorithm>

namespace kit {

StringGrid::StringGrid(QWidget* parent, const QString& name, int columns, int rowHeight) : QTableWidget(parent) {
  setObjectName(name);
  setColumnCount(columns);
  // Row 0 is the table's own header, so that it stays in view when the rows scroll.
  QHeaderView* header = horizontalHeader();
  header->setFixedHeight(rowHeight);
  // Lets columns and the header be set narrower than the style's default minimum.
  header->setMinimumSectionSize(1);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  // Every column has its header item from the start, so SetCell on row 0 always finds one to
  // write.
  for (int column = 0; column < columns; ++column) setHorizontalHeaderItem(column, new QTableWidgetItem());
  // Two grid rows: the header row and one body row.
  SetRowCount(2);
}

// Counts below 1 still keep the header row. SetRowCount(0) and SetRowCount(1) both leave no body
// rows; SetRowCount(5) makes 4 body rows.
void StringGrid::SetRowCount(int rows) { setRowCount(std::max(rows, 1) - 1); }

QString StringGrid::Cell(int column, int row) const {
  // A cell that was never set, or a row past the table, has no item and reads as empty text.
  const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int column, int row, const QString& text) {
  // Writes outside the grid are ignored.
  if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount()) return;
  if (row == 0) {
    horizontalHeaderItem(column)->setText(text);
    return;
  }
  QTableWidgetItem* cell = item(row - 1, column);
  if (!cell) {
    cell = new QTableWidgetItem();
    setItem(row - 1, column, cell);
  }
  cell->setText(text);
}

}  // namespace kit
