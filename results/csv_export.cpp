#include "results/csv_export.h"

#include <QFile>

#include "data/staged_file.h"

namespace results {

namespace {

// The characters that make a spreadsheet read a cell as a formula, their full-width forms included,
// where blanks before them are skipped, as some spreadsheets do before looking; a leading tab or
// carriage return is guarded whatever follows.
bool StartsFormula(const QString& text) {
  if (text.startsWith(u'\t') || text.startsWith(u'\r')) return true;
  for (const QChar c : text)
    if (!c.isSpace()) return QStringView(u"=+-@\uFF1D\uFF0B\uFF0D\uFF20").contains(c);
  return false;
}

QByteArray TextCell(const QString& text) {
  QByteArray bytes = (StartsFormula(text) ? QStringLiteral("'") + text : text).toUtf8();
  const bool quoted = bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r');
  if (!quoted) return bytes;
  bytes.replace('"', "\"\"");
  return '"' + bytes + '"';
}

void AppendRow(QByteArray& out, std::initializer_list<QByteArray> cells) {
  bool first = true;
  for (const QByteArray& cell : cells) {
    if (!first) out += ';';
    out += cell;
    first = false;
  }
  out += "\r\n";
}

}  // namespace

QByteArray CsvOf(const QList<GameResult>& games) {
  QByteArray out = "\xEF\xBB\xBF";
  AppendRow(out, {TextCell(QStringLiteral("Dátum")), TextCell(QStringLiteral("Hra")), TextCell(QStringLiteral("Hráč")),
                  TextCell(QStringLiteral("Skóre")), TextCell(QStringLiteral("Miesto"))});
  for (const GameResult& game : games) {
    // Local time in ISO order, which spreadsheets read as a date in every language.
    const QByteArray date = TextCell(game.played.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QByteArray name = TextCell(game.game);
    for (const PlayerResult& player : game.players)
      AppendRow(out, {date, name, TextCell(player.name), QByteArray::number(player.score),
                      QByteArray::number(player.place)});
  }
  return out;
}

void SaveCsv(const QString& path, const QList<GameResult>& games) {
  const QByteArray bytes = CsvOf(games);
  StagedFile file(QFile::encodeName(path).toStdString());
  file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  file.Commit();
}

}  // namespace results
