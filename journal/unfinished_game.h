#pragma once
// Whether an unfinished game can be offered at start, and what the question and the refusal say.
#include <QList>
#include <QString>
#include <QStringList>

#include "journal/records.h"

namespace journal {

// The game's name as the host knows it: its file's name without the extension.
QString GameName(const GameRecord& game);

// "Hra „<name>“ z <d. M. yyyy H:mm> nebola dokončená. Pokračovať v nej?", with the local time of its last
// move.
QString ContinueQuestion(const GameRecord& game);

// "Hra „<name>“ sa odvtedy zmenila alebo chýba, nedá sa v nej pokračovať."
QString CannotContinueText(const GameRecord& game);

// Whether the game file's entries still hold every entry the game played (a changed file that still does
// is fine: the game goes on with the entries as it read them).
bool StillHoldsPlayedEntries(const QList<CommandRecord>& commands, const QStringList& fileEntries);

// The game file's entries now; nothing when it is gone or cannot be read.
std::optional<QStringList> ReadEntries(const QString& gameFile);

// The SHA-256 of bytes, lower-case hex, as GameStart keeps the game file's.
QByteArray Sha256Hex(const QByteArray& bytes);

}  // namespace journal
