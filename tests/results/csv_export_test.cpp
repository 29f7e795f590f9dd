// The CSV export of games' standings: the bytes that Slovak spreadsheets expect, names from phones that
// would break columns or run as formulas, a round trip through LibreOffice, and a failed write that
// keeps the old file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "data/errors.h"
#include "results/csv_export.h"
#include "tests/data/scratch.h"

namespace {

using results::CsvOf;
using results::GameResult;
using results::SaveCsv;

// Two fixed times; the expected rows show them as date, hour and minute with the hour zero-padded,
// so kMarch becomes "2026-03-14 09:05".
const QDateTime kMarch{QDate(2026, 3, 14), QTime(9, 5)};
const QDateTime kApril{QDate(2026, 4, 2), QTime(18, 30)};

// One game in March named "Trieda 4.A". Each `score -= 7` yields the new value, so the players
// score 23, 16, 9 and so on, with places 1, 2, 3 in the order the names are given. With the
// fifteen names of the LibreOffice test, the last score is 30 - 7 × 15 = -75.
GameResult OneGame(const QList<QString>& names) {
  GameResult game{kMarch, QStringLiteral("Trieda 4.A"), {}};
  qint64 score = 30;
  int place = 1;
  for (const QString& name : names) game.players.append({name, score -= 7, place++});
  return game;
}

// The whole file: a byte-order mark, the header, CRLF after every row, numbers bare (a negative score
// too), and the rows of each game in the order given.
TEST(CsvExport, FileHasBomHeaderAndOneRowPerPlayerPerGame) {
  // The April game comes first although it is the later one, so the expected rows prove that games
  // are written in the given order and not sorted by date. The two players tied on 22 both hold
  // place 1, and the next player holds place 3.
  const QList<GameResult> games = {
      {kApril, QStringLiteral("Slávni"), {{QStringLiteral("Ľubo"), 22, 1}, {QStringLiteral("Mária"), 22, 1},
                                          {QStringLiteral("Ján"), -3, 3}}},
      {kMarch, QStringLiteral("Trieda 4.A"), {{QStringLiteral("Zuzka"), 0, 1}}},
  };
  // The first three bytes are the UTF-8 byte-order mark. Fields are separated by ';'.
  EXPECT_EQ(CsvOf(games),
            "\xEF\xBB\xBF"
            "Dátum;Hra;Hráč;Skóre;Miesto\r\n"
            "2026-04-02 18:30;Slávni;Ľubo;22;1\r\n"
            "2026-04-02 18:30;Slávni;Mária;22;1\r\n"
            "2026-04-02 18:30;Slávni;Ján;-3;3\r\n"
            "2026-03-14 09:05;Trieda 4.A;Zuzka;0;1\r\n");
  // An empty list of games still yields the mark and the header row.
  EXPECT_EQ(CsvOf({}), "\xEF\xBB\xBF"
                       "Dátum;Hra;Hráč;Skóre;Miesto\r\n");
}

// A separator, a quote or a line break in a name must not split the row; a name that begins like a
// formula must not run in the spreadsheet of the teacher who opens the file.
TEST(CsvExport, NamesAreQuotedAndGuardedCellByCell) {
  // Each entry pairs a name with the cell expected in its row. A cell is quoted when it holds ';',
  // '"', '\n' or '\r', and inside the quotes each '"' is doubled. An apostrophe goes in front,
  // inside any quotes, when the name starts with a tab, or when its first character after leading
  // spaces, tabs, line breaks, no-break spaces or ideographic spaces is =, +, -, @ or their
  // fullwidth forms. These characters later in a name, spaces alone, and the empty name are all
  // left as they are.
  const struct {
    const char* name;
    const char* cell;
  } cases[] = {
      {"Ľubomír Štúr", "Ľubomír Štúr"},
      {"Kováč; ml.", "\"Kováč; ml.\""},
      {"Jozef \"Dodo\"", "\"Jozef \"\"Dodo\"\"\""},
      {"Jana\nNová", "\"Jana\nNová\""},
      {"Jana\r\nNová", "\"Jana\r\nNová\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+421 900", "'+421 900"},
      {"-3", "'-3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1+1", "'\t=1+1"},
      {"\tJán", "'\tJán"},
      {" =1+1", "' =1+1"},
      {"\n@SUM(A1)", "\"'\n@SUM(A1)\""},
      {"\u00A0\u3000-3", "'\u00A0\u3000-3"},
      {"＝1+1", "'＝1+1"},
      {"＋421 900", "'＋421 900"},
      {"－3", "'－3"},
      {" ＠SUM(A1)", "' ＠SUM(A1)"},
      {"a=b-c", "a=b-c"},
      {"Ján ＝ Jano", "Ján ＝ Jano"},
      {" Ján ", " Ján "},
      {"   ", "   "},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each name goes alone into OneGame, so its row always ends in ";23;1".
    const QByteArray file = CsvOf({OneGame({QString::fromUtf8(c.name)})});
    // Everything after the first CRLF drops the mark and the header. A CRLF inside a name lies
    // after this point, so the cut does not touch it.
    const QByteArray row = file.mid(file.indexOf("\r\n") + 2);
    EXPECT_EQ(row, "2026-03-14 09:05;Trieda 4.A;" + QByteArray(c.cell) + ";23;1\r\n");
  }
  // Splitting on '\n' leaves the '\r' of the CRLF at the end of the row, which is why the expected
  // text ends in "\r".
  EXPECT_EQ(CsvOf({{kMarch, QStringLiteral("=Hra;1"), {{QStringLiteral("A"), 1, 1}}}}).split('\n')[1],
            "2026-03-14 09:05;\"'=Hra;1\";A;1;1\r")
      << "the game's name is guarded as well";
}

// ------------------------------------------------------------------------------------------------------
// LibreOffice reads the file with its CSV import set to ";", '"' and UTF-8, as its import dialog proposes,
// and writes a flat OpenDocument spreadsheet, whose cells are read back here with their types.

struct Cell {
  // The value type from office:value-type; empty for cells that hold nothing, which the trimming
  // in ReadFlatSpreadsheet relies on.
  QString type;  // "string", "float", "date" ...
  QString value;
  // The text of all the cell's paragraphs, joined by '\n'.
  QString text;
  // Set when the cell carries a table:formula attribute.
  bool formula = false;
};
using Sheet = QList<QList<Cell>>;

// The text of a <text:p> paragraph, with its runs of spaces, tabs and line breaks.
QString ParagraphText(QXmlStreamReader& xml) {
  // Called just after the reader has read a <text:p> start. The depth starts at 1 and returns to 0
  // at the matching end element, so nested runs are read through. A text:s element stands for
  // text:c spaces; when the attribute is absent, toInt gives 0 and max makes it one space, while
  // c="3" gives three.
  QString text;
  for (int depth = 1; depth > 0 && !xml.atEnd();) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement:
        ++depth;
        if (xml.qualifiedName() == u"text:s")
          text += QString(std::max(1, xml.attributes().value(QLatin1String("text:c")).toInt()), u' ');
        else if (xml.qualifiedName() == u"text:tab")
          text += u'\t';
        else if (xml.qualifiedName() == u"text:line-break")
          text += u'\n';
        break;
      case QXmlStreamReader::EndElement: --depth; break;
      case QXmlStreamReader::Characters: text += xml.text(); break;
      default: break;
    }
  }
  return text;
}

// Every table-row start opens a new row, and each table-cell goes into the last row opened. A cell
// that comes before any row is dropped. The inner loop reads the cell's children up to its end
// element: paragraphs through ParagraphText, anything else skipped.
Sheet ReadFlatSpreadsheet(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  Sheet sheet;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.qualifiedName() == u"table:table-row") {
      sheet.append(QList<Cell>());
    } else if (xml.qualifiedName() == u"table:table-cell") {
      const QXmlStreamAttributes attributes = xml.attributes();
      Cell cell{attributes.value(QLatin1String("office:value-type")).toString(), attributes.value(QLatin1String("office:value")).toString(),
                {}, attributes.hasAttribute(QLatin1String("table:formula"))};
      // Date cells carry their value in office:date-value instead of office:value.
      if (cell.type == u"date") cell.value = attributes.value(QLatin1String("office:date-value")).toString();
      QStringList paragraphs;
      while (xml.readNextStartElement())
        if (xml.qualifiedName() == u"text:p")
          paragraphs << ParagraphText(xml);
        else
          xml.skipCurrentElement();
      cell.text = paragraphs.join(u'\n');
      // A run of equal cells written once with a count of n is expanded to n copies. A missing
      // count reads as 0 and becomes 1.
      const int repeated = std::max(1, attributes.value(QLatin1String("table:number-columns-repeated")).toInt());
      for (int i = 0; i < repeated && !sheet.isEmpty(); ++i) sheet.last().append(cell);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Empty cells and rows that only pad the sheet.
  for (QList<Cell>& row : sheet)
    while (!row.isEmpty() && row.last().type.isEmpty()) row.removeLast();
  sheet.removeIf([](const QList<Cell>& row) { return row.isEmpty(); });
  return sheet;
}

// Runs only where soffice is on the PATH. The conversion writes into a temporary folder, which
// also holds its own profile.
TEST(CsvExportSpreadsheet, LibreOfficeReadsEveryCellBack) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: scripts/setup installs it";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // `guarded` marks the names that the export prefixes with an apostrophe; that apostrophe must
  // come back as part of the text.
  const struct {
    QString name;
    bool guarded;
  } cases[] = {
      {QStringLiteral("Ľubomír Štúr"), false}, {QStringLiteral("Kováč; ml."), false},
      {QStringLiteral("Jozef \"Dodo\" Malý"), false}, {QStringLiteral("Jana\nNová"), false},
      {QStringLiteral("=1+2"), true}, {QStringLiteral("+421 900"), true},
      {QStringLiteral("-3"), true}, {QStringLiteral("@SUM(A1)"), true},
      {QStringLiteral(" =1+2"), true}, {QStringLiteral("\u3000-3"), true},
      {QStringLiteral("＝1+2"), true}, {QStringLiteral("＋421 900"), true},
      {QStringLiteral("－3"), true}, {QStringLiteral("＠SUM(A1)"), true},
      {QStringLiteral(" Ján "), false},
  };
  QStringList names;
  for (const auto& c : cases) names << c.name;
  GameResult game = OneGame(names);
  // A game name with quotes, a separator and digits, read back below as one text cell.
  game.game = QStringLiteral("Slávni \"Slováci\"; 2026");
  SaveCsv(folder.filePath(QStringLiteral("výsledky.csv")), {game});

  QProcess office;
  office.setWorkingDirectory(folder.path());
  office.setProcessChannelMode(QProcess::MergedChannels);
  // The user profile is placed in the temporary folder, so the run neither uses nor changes the
  // profile of the person running the tests. In the filter options, 59 and 34 are the ASCII codes
  // of ';' and '"'.
  office.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--infilter=CSV:59,34,76,1"),
                         QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"), folder.filePath(QStringLiteral("out")),
                         folder.filePath(QStringLiteral("výsledky.csv"))});
  // The wait is up to 240 seconds, since starting LibreOffice with a fresh profile can be slow.
  ASSERT_TRUE(office.waitForFinished(240'000)) << "LibreOffice did not finish";
  const QString converted = folder.filePath(QStringLiteral("out/výsledky.fods"));
  // LibreOffice's merged output is printed when no converted file appears.
  ASSERT_TRUE(QFile::exists(converted)) << office.readAll().toStdString();

  const Sheet sheet = ReadFlatSpreadsheet(converted);
  // One row per player plus the header; a name split across rows would change this count.
  ASSERT_EQ(sheet.size(), names.size() + 1);
  QStringList header;
  for (const Cell& cell : sheet[0]) header << cell.text;
  EXPECT_EQ(header, QStringList({QStringLiteral("Dátum"), QStringLiteral("Hra"), QStringLiteral("Hráč"), QStringLiteral("Skóre"), QStringLiteral("Miesto")}));
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    const QList<Cell>& row = sheet[i + 1];
    ASSERT_EQ(row.size(), 5);
    for (const Cell& cell : row) EXPECT_FALSE(cell.formula) << "a formula ran: " << cell.text.toStdString();
    // The date column must be read as a date with zero seconds, not as text.
    EXPECT_EQ(row[0].type, u"date");
    EXPECT_EQ(row[0].value, u"2026-03-14T09:05:00");
    EXPECT_EQ(row[1].type, u"string");
    EXPECT_EQ(row[1].text, game.game);
    EXPECT_EQ(row[2].type, u"string");
    // A guarded name comes back as text beginning with the apostrophe; it neither runs as a
    // formula nor turns into a number.
    EXPECT_EQ(row[2].text, cases[i].guarded ? u'\'' + names[i] : names[i]);
    EXPECT_EQ(row[3].type, u"float");
    // Scores are compared as whole numbers against the players built by OneGame.
    EXPECT_EQ(row[3].value.toLongLong(), game.players[i].score);
    EXPECT_EQ(row[4].type, u"float");
    EXPECT_EQ(row[4].value.toInt(), i + 1);
  }
  EXPECT_LT(game.players.last().score, 0) << "the table must hold a negative score";
}

// A full disk raises the user's "Disk full" and leaves the file that was there as it was.
TEST(CsvExportDisk, FullDiskKeepsTheOldFile) {
  // A 64 KB tmpfs is too small for the export written below, so the write runs out of space.
  scratch::Tmpfs small("64k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const QString path = QString::fromStdString(small / "výsledky.csv");
  SaveCsv(path, {OneGame({QStringLiteral("Ľubo")})});
  const std::string before = scratch::ReadBytes(small / "výsledky.csv");
  // Two thousand games of two players give 4000 rows. A row such as "2026-03-14 09:05;Trieda
  // 4.A;Ľubomír Štúr;23;1\r\n" is about 50 bytes, so the file would need about 200 KB.
  const QList<GameResult> many(2000, OneGame({QStringLiteral("Ľubomír Štúr"), QStringLiteral("Mária Kováčová")}));
  try {
    SaveCsv(path, many);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  // The file keeps the bytes of the first save.
  EXPECT_EQ(scratch::ReadBytes(small / "výsledky.csv"), before);
  // No other file is left in the filesystem after the failed write.
  EXPECT_EQ(scratch::Names(small.path()), std::set<std::string>{"výsledky.csv"});
}

}  // namespace
