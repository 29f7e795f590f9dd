#pragma once
// The window "Výsledky hier": every kept scoring game, newest first, and the standings and facts of the
// one selected; the selected games (or all) saved as a CSV file for a spreadsheet.
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace journal {
class Journal;
}
namespace kit {
class SaveDialog;
}
namespace results {
class GamesModel;
}

class TVysledky : public QWidget {
  Q_OBJECT
public:
  // Reads the games from the journal, which outlives the window.
  explicit TVysledky(journal::Journal* journal);

  QTreeView* VysledkyZoznam;
  QLabel* VysledkyNadpis;
  QListWidget* VysledkyPoradie;
  QLabel* VysledkyFakty;
  QPushButton* VysledkyExport;
  QPushButton* VysledkyZmazat;
  kit::SaveDialog* SaveDialog1;
  results::GamesModel* Games;

  // The menu command: reads the newest games again and brings the window up.
  void ShowWindow();
  void VysledkyExportClick();
  // Removes the selected games from the journal after a question.
  void VysledkyZmazatClick();

private:
  void ShowStandings();
  // The rows selected in the list, in its order; every game when none is selected.
  QList<int> ChosenRows();
  // The rows selected in the list, in its order.
  QList<int> SelectedRows() const;

  journal::Journal* journal_;
};
