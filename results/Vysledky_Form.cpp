/*
 * Shows a paged list of kept scoring games from the journal, with the heading, standings and facts
 * of the current game beneath it. Those details are read from the journal again whenever the
 * current row changes or the model resets. The selection decides whether deleting is possible and
 * which games are exported; with nothing selected, export takes every game. Deleting reloads the
 * model and then fetches as many rows as were loaded before, less those removed, so that the view
 * can keep its place.
 */
#include "results/Vysledky_Form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "journal/journal.h"
#include "kit/events.h"
#include "kit/message_box.h"
#include "kit/open_dialog.h"
#include "results/csv_export.h"
#include "results/games_model.h"
#include "results/kept_game.h"

namespace {

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

TVysledky::TVysledky(journal::Journal* journal) : journal_(journal) {
  setObjectName(QStringLiteral("Vysledky"));
  setWindowTitle(QStringLiteral("Výsledky hier"));
  // Closing the game window still ends the program while this window is open.
  setAttribute(Qt::WA_QuitOnClose, false);

  // The loader captures only the journal pointer and asks for scoring games, up to count of them
  // before the given id, in pages of 100.
  Games = new results::GamesModel(
      [journal](qint64 beforeId, int count) { return journal->Games(beforeId, count, journal::Mode::Scoring); }, 100,
      this);
  VysledkyZoznam = Named(new QTreeView(this), "VysledkyZoznam");
  VysledkyZoznam->setModel(Games);
  VysledkyZoznam->setRootIsDecorated(false);
  VysledkyZoznam->setUniformRowHeights(true);
  VysledkyZoznam->setSelectionMode(QAbstractItemView::ExtendedSelection);
  VysledkyZoznam->setSelectionBehavior(QAbstractItemView::SelectRows);
  VysledkyZoznam->setAccessibleName(QStringLiteral("Výsledky hier"));
  VysledkyZoznam->header()->setStretchLastSection(false);
  // Only the game column stretches; since the last section no longer fills the width, the other
  // columns keep their own sizes.
  VysledkyZoznam->header()->setSectionResizeMode(results::GamesModel::Game, QHeaderView::Stretch);
  VysledkyNadpis = Named(new QLabel(this), "VysledkyNadpis");
  VysledkyNadpis->setTextFormat(Qt::PlainText);
  VysledkyPoradie = Named(new QListWidget(this), "VysledkyPoradie");
  VysledkyPoradie->setAccessibleName(QStringLiteral("Poradie"));
  VysledkyFakty = Named(new QLabel(this), "VysledkyFakty");
  VysledkyFakty->setTextFormat(Qt::PlainText);
  VysledkyExport = Named(new QPushButton(QStringLiteral("Uložiť ako CSV…"), this), "VysledkyExport");
  VysledkyZmazat = Named(new QPushButton(QStringLiteral("Zmazať"), this), "VysledkyZmazat");
  // Off until a selection exists; enableDelete keeps it in step, also after a model reset, which
  // clears the selection.
  VysledkyZmazat->setEnabled(false);
  SaveDialog1 = new kit::SaveDialog(this, QStringLiteral("SaveDialog1"), QStringLiteral("Tabuľka CSV|*.csv"),
                                    QStringLiteral("csv"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(VysledkyZmazat);
  buttons->addStretch();
  buttons->addWidget(VysledkyExport);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(VysledkyZoznam, 3);
  layout->addWidget(VysledkyNadpis);
  layout->addWidget(VysledkyPoradie, 2);
  layout->addWidget(VysledkyFakty);
  layout->addLayout(buttons);
  resize(760, 560);

  kit::OnClick(VysledkyExport, [this] { VysledkyExportClick(); });
  kit::OnClick(VysledkyZmazat, [this] { VysledkyZmazatClick(); });
  const auto enableDelete = [this] { VysledkyZmazat->setEnabled(VysledkyZoznam->selectionModel()->hasSelection()); };
  connect(VysledkyZoznam->selectionModel(), &QItemSelectionModel::selectionChanged, this, enableDelete);
  connect(Games, &QAbstractItemModel::modelReset, this, enableDelete);
  connect(VysledkyZoznam->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowStandings(); });
  // A reset can leave no current index, so the panel is redrawn or cleared along with the model.
  connect(Games, &QAbstractItemModel::modelReset, this, [this] { ShowStandings(); });
}

void TVysledky::ShowWindow() {
  Games->Reload();
  // The top row becomes current; with no games the index stays invalid and ShowStandings clears
  // the panel.
  if (Games->rowCount() > 0) VysledkyZoznam->setCurrentIndex(Games->index(0, 0));
  ShowStandings();
  show();
  raise();
  activateWindow();
}

void TVysledky::ShowStandings() {
  VysledkyPoradie->clear();
  const QModelIndex current = VysledkyZoznam->currentIndex();
  if (!current.isValid()) {
    VysledkyNadpis->clear();
    VysledkyFakty->clear();
    return;
  }
  // The summary supplies the id by which the kept standings and facts are read from the journal.
  const journal::GameSummary& game = Games->Summary(current.row());
  VysledkyNadpis->setText(results::GameName(game.gameFile) + QStringLiteral(", ") + results::PlayedText(game.startedMs));
  const results::KeptGame kept = results::ReadKeptGame(*journal_, game.id);
  // Each row reads whole to a screen reader: the place, the name and the score.
  for (const game::Standing& standing : kept.standings) VysledkyPoradie->addItem(game::StandingText(standing));
  VysledkyFakty->setText(kept.facts.join(u'\n'));
}

QList<int> TVysledky::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : VysledkyZoznam->selectionModel()->selectedRows()) rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// With nothing selected, FetchAll is called before the rows are counted, so every row the model
// then holds is taken.
QList<int> TVysledky::ChosenRows() {
  QList<int> rows = SelectedRows();
  if (rows.isEmpty()) {
    Games->FetchAll();
    for (int row = 0; row < Games->rowCount(); ++row) rows.append(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TVysledky::VysledkyExportClick() {
  // A cancelled dialog writes nothing; each game's standings are read from the journal again
  // instead of being taken from the panel.
  if (!SaveDialog1->Execute(this)) return;
  QList<results::GameResult> chosen;
  for (int row : ChosenRows()) {
    const journal::GameSummary& game = Games->Summary(row);
    chosen.append(results::ResultOf(game, results::ReadKeptGame(*journal_, game.id).standings));
  }
  results::SaveCsv(SaveDialog1->FileName, chosen);
}

void TVysledky::VysledkyZmazatClick() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  if (!kit::AskYesNo(QStringLiteral("Zmazať vybrané hry (%1) z výsledkov? Nedá sa to vrátiť.").arg(rows.size())))
    return;
  QList<qint64> games;
  for (int row : rows) games.append(Games->Summary(row).id);
  // Both values are taken before the removal: with 200 rows loaded and 3 removed, the model is
  // asked to fetch until it holds 197 rows.
  const int loaded = Games->rowCount();
  const int scrolled = VysledkyZoznam->verticalScrollBar()->value();
  journal_->DeleteGames(games);
  // The list is read again after the removal (reads follow the writes queued before them); the rows that
  // were loaded stay loaded and the view stays where it was, on the game that followed the first removed.
  Games->Reload();
  Games->FetchUntil(loaded - int(rows.size()));
  // The first removed row's index now holds the game that followed it; min keeps it in range, so
  // removing rows 8 and 9 of 10 leaves row 7 current.
  if (Games->rowCount() > 0) VysledkyZoznam->setCurrentIndex(Games->index(std::min(rows.first(), Games->rowCount() - 1), 0));
  VysledkyZoznam->verticalScrollBar()->setValue(scrolled);
  ShowStandings();
}
