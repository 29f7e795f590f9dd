/*
 * Turns file names and typed text into the person names that are stored, and builds the Slovak
 * count phrases. TrimmedName gives the form that every check and comparison uses, and PluralOf
 * picks one of three forms for both message builders.
 */
#include "editor/picture_names.h"

#include <QRegularExpression>

namespace {

// This covers only the space and the ASCII control codes; Unicode spaces such as U+00A0 are not
// blank here.
bool IsBlankChar(QChar c) { return c.unicode() <= 32; }

enum class Plural { One, Few, Many };

// Slovak: 1; 2 to 4; 0 and 5 and more (21 as well).
Plural PluralOf(int count) {
  // For example, 1 gives One, 3 gives Few, and 0, 11 and 21 give Many.
  if (count == 1) return Plural::One;
  if (count >= 2 && count <= 4) return Plural::Few;
  return Plural::Many;
}

// One word of a camera's file name: a counter, a date or time, a copy's "(1)", or the camera's own word.
bool IsCameraWord(const QString& word) {
  static const QRegularExpression counter(
      QStringLiteral("^(?:\\d+|\\(\\d+\\)|(?:img|dsc|dscn|dscf|dsci|_dsc|pxl|mvimg|pano|vid|gopr|gp|dji|cimg|imgp|"
                     "sam|p|wa|pict|pic|photo|hpim|kif|mp|portrait|burst|cover|hdr|whatsapp|image|at|screenshot|"
                     "signal)\\d*)$"),
      QRegularExpression::CaseInsensitiveOption);
  return counter.match(word).hasMatch();
}

QString Quoted(const QString& character) {
  return QStringLiteral("Meno obsahuje znak, ktorý nemôže byť v názve súboru: \"%1\"").arg(character);
}

// A control character as it is written in C: "\n", "\t", else its code.
QString Escaped(QChar c) {
  switch (c.unicode()) {
    case 0: return QStringLiteral("\\0");
    case 7: return QStringLiteral("\\a");
    case 8: return QStringLiteral("\\b");
    case 9: return QStringLiteral("\\t");
    case 10: return QStringLiteral("\\n");
    case 11: return QStringLiteral("\\v");
    case 12: return QStringLiteral("\\f");
    case 13: return QStringLiteral("\\r");
    case 27: return QStringLiteral("\\e");
    default: return QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
  }
}

}  // namespace

QString TrimmedName(const QString& name) {
  // Scans inward from both ends, so "\tAnn \n" gives "Ann" and an all-blank name gives an empty
  // string.
  qsizetype start = 0, end = name.size();
  while (start < end && IsBlankChar(name[start])) ++start;
  while (end > start && IsBlankChar(name[end - 1])) --end;
  return name.mid(start, end - start);
}

QString ProposedName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  QString name = dot < 0 ? fileName : fileName.left(dot);
  QString spaced;
  // Splitting with SkipEmptyParts collapses runs of these spaces and drops them at the ends.
  for (QChar c : name) spaced += (c == u'_' || c == u'-' || c == u'.' || IsBlankChar(c)) ? QChar(u' ') : c;
  const QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
  bool digits = false;
  bool camera = true;
  for (const QString& word : words) {
    // The name is dropped only when every word is a camera word and at least one word holds a
    // digit. "IMG_0012.jpg" gives an empty name, "photo.jpg" stays "photo", and "Jana_Novak.jpg"
    // gives "Jana Novak".
    camera = camera && IsCameraWord(word);
    digits = digits || word.contains(QRegularExpression(QStringLiteral("\\d")));
  }
  if (camera && digits) return {};
  return words.join(u' ');
}

QString EntryName(const QString& entry) {
  // Takes the last "(" and drops the character before it as the space: "Ann (jpg)" has "(" at 4
  // and gives "Ann". With no "(" or one at the start, the result is empty.
  const qsizetype open = entry.lastIndexOf(u'(');
  return open < 1 ? QString() : entry.left(open - 1);
}

QString NameProblem(const QString& name, const QStringList& taken) {
  // The checks run in a fixed order, and the first reason found is returned. Control characters at
  // the ends are already trimmed away, so only inner ones reach the character check.
  const QString trimmed = TrimmedName(name);
  if (trimmed.isEmpty()) return QStringLiteral("Chýba meno.");
  if (trimmed == u"." || trimmed == u"..") return Quoted(QStringLiteral("."));
  for (QChar c : trimmed) {
    if (c == u'/') return Quoted(QStringLiteral("/"));
    if (c.category() == QChar::Other_Control) return Quoted(Escaped(c));
  }
  // Both sides are trimmed and compared ignoring case, so "ann " collides with "Ann".
  for (const QString& other : taken) {
    if (TrimmedName(other).compare(trimmed, Qt::CaseInsensitive) == 0) return QStringLiteral("Meno už je v hre.");
  }
  return {};
}

QString PhotographsToAdd(int count) {
  switch (PluralOf(count)) {
    case Plural::One: return QStringLiteral("%1 fotografiu").arg(count);
    case Plural::Few: return QStringLiteral("%1 fotografie").arg(count);
    case Plural::Many: break;
  }
  return QStringLiteral("%1 fotografií").arg(count);
}

QString ShrinkQuestion(int count) {
  switch (PluralOf(count)) {
    case Plural::One:
      return QStringLiteral("%1 fotografia je väčšia ako obrazovka. Uložiť ju zmenšenú tak, aby sa zmestila?")
          .arg(count);
    case Plural::Few:
      return QStringLiteral("%1 fotografie sú väčšie ako obrazovka. Uložiť ich zmenšené tak, aby sa zmestili?")
          .arg(count);
    case Plural::Many: break;
  }
  return QStringLiteral("%1 fotografií je väčších ako obrazovka. Uložiť ich zmenšené tak, aby sa zmestili?")
      .arg(count);
}
