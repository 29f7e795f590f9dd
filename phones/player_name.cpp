#include "phones/player_name.h"

#include "kit/controls.h"

namespace phones {
namespace {

// Letters and marks that draw as blank without being white space or format characters.
bool BlankLooking(char32_t c) {
  switch (c) {
    case 0x034F:  // combining grapheme joiner
    case 0x115F:  // Hangul choseong filler
    case 0x1160:  // Hangul jungseong filler
    case 0x3164:  // Hangul filler
    case 0xFFA0:  // halfwidth Hangul filler
    case 0x2800:  // Braille pattern blank
      return true;
    default:
      return c >= 0xFE00 && c <= 0xFE0F;  // variation selectors
  }
}

}  // namespace

QString CleanPlayerName(const QString& typed) {
  const QString composed = kit::OneLine(typed).normalized(QString::NormalizationForm_C);
  QString kept;
  kept.reserve(composed.size());
  for (const char32_t c : composed.toUcs4()) {
    if (QChar::category(c) == QChar::Other_Format || BlankLooking(c)) continue;
    kept.append(QString::fromUcs4(&c, 1));
  }
  // Dropping a character can bring together what composes: "a", U+200B, U+0301.
  return kept.normalized(QString::NormalizationForm_C).trimmed();
}

int PlayerNameLength(const QString& name) { return int(name.toUcs4().size()); }

bool SamePlayerName(const QString& a, const QString& b) {
  return CleanPlayerName(a).toCaseFolded() == CleanPlayerName(b).toCaseFolded();
}

}  // namespace phones
