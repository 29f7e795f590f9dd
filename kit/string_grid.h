#pragma once
// A grid of texts with one fixed header row, cells addressed (column, row); the user cannot edit it.
#include <QTableWidget>

namespace kit {

class StringGrid : public QTableWidget {
  Q_OBJECT
public:
  StringGrid(QWidget* parent, const QString& name, int columns, int rowHeight);

  // Row counts include the fixed header row 0, which stays in view when the others scroll; there is
  // always that row.
  int RowCount() const { return rowCount() + 1; }
  void SetRowCount(int rows);
  void SetColumnWidth(int column, int width) { setColumnWidth(column, width); }
  // Cells outside the grid read as empty text.
  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);
};

}  // namespace kit
