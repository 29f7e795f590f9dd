#pragma once
// Games' standings as a CSV file that spreadsheets set to Slovak open into columns: UTF-8 with a
// byte-order mark, ";" between fields, quoted as RFC 4180 says, one row per player per game.
#include <QByteArray>
#include <QList>
#include <QString>

#include "results/game_result.h"

namespace results {

// The whole file: a header row, then date, game, player, score and place of every player of every game,
// in the order given. Numbers stay numbers; a text that a spreadsheet would take for a formula gets a
// leading apostrophe, since names come from players' phones.
QByteArray CsvOf(const QList<GameResult>& games);

// Writes CsvOf(games) to path; an old file there is replaced only once the new one is whole on disk.
// Raises IoError ("Disk full", "File access denied" ...).
void SaveCsv(const QString& path, const QList<GameResult>& games);

}  // namespace results
