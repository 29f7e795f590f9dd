#pragma once
// Whether an unfinished game can be offered at start, and what the question and the refusal say.
#include <QList>
#include <QString>
#include <QStringList>

#include "journal/records.h"

namespace journal {

class Journal;

// What the start of the program does about the last game of its photo folder.
struct Offer {
  enum class Kind {
    None,            // nothing to offer: no game, or it ended or was left, or no journal is kept
    Ask,             // text is the question; Áno replays commands, Nie leaves the game
    CannotContinue,  // text says why; the start goes on as usual
  };
  Kind kind = Kind::None;
  GameRecord game;
  QList<CommandRecord> commands;
  QString text;
};

// Looks for the newest unfinished game of the photo folder and checks that it can go on: its file is
// there and still holds every entry the game played, and its commands replay. Marks nothing.
Offer OfferAtStart(Journal& journal, const QString& photoFolder);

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
