#pragma once
// Names that players type on their phones, cleaned and compared as a person sees them: two names that
// look alike are one name, whatever bytes they differ in.
#include <QString>

namespace phones {

inline constexpr int kMaxPlayerNameLength = 30;  // characters, after cleaning

// One line, in composed form (NFC), without the characters that show nothing or turn the text's
// direction (Unicode's format characters and the blank-looking letters and fillers), without white
// space around.
QString CleanPlayerName(const QString& typed);
// Its length in characters (code points).
int PlayerNameLength(const QString& name);
// Whether two names are the same to the eye: equal once cleaned and case-folded.
bool SamePlayerName(const QString& a, const QString& b);

}  // namespace phones
