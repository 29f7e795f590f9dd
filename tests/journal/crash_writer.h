#pragma once
// A program that plays one game into the journal until it is killed, telling every command that the
// journal confirms as written on its standard output ("confirmed <game> <seq>").
#include <QString>

namespace journal_test {

inline const QString kWriteUntilKilled = QStringLiteral("--write-until-killed=");

// Returns only when the journal cannot be kept (1), or after 60 s (2).
int WriteUntilKilled(const QString& database);

// The command with this seq, as the writer records it: a test recognises it whole.
QString CommandPayload(qint64 seq);

}  // namespace journal_test
