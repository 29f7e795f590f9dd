#pragma once
// The one place where the game data's UTF-8 texts and the windows' QStrings meet.
#include <QString>
#include <string>

namespace kit {

inline QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace kit
