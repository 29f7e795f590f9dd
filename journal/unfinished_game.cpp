/*
 * Helpers that decide whether an unfinished game may be continued and word the question and the
 * refusal in Slovak. The check reads the game file's entries again and looks for each entry the
 * game drew among them. The file's SHA-256 is given in the same hex form GameStart keeps it.
 */
#include "journal/unfinished_game.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "data/errors.h"
#include "data/game_file.h"

namespace journal {

QString GameName(const GameRecord& game) { return QFileInfo(game.start.gameFile).completeBaseName(); }

QString ContinueQuestion(const GameRecord& game) {
  // lastMoveMs counts milliseconds since the epoch; it is shown in local time.
  const QDateTime lastMove = QDateTime::fromMSecsSinceEpoch(game.lastMoveMs).toLocalTime();
  return QStringLiteral("Hra „%1“ z %2 nebola dokončená. Pokračovať v nej?")
      .arg(GameName(game), lastMove.toString(QStringLiteral("d. M. yyyy H:mm")));
}

QString CannotContinueText(const GameRecord& game) {
  return QStringLiteral("Hra „%1“ sa odvtedy zmenila alebo chýba, nedá sa v nej pokračovať.").arg(GameName(game));
}

bool StillHoldsPlayedEntries(const QList<CommandRecord>& commands, const QStringList& fileEntries) {
  const QSet<QString> held(fileEntries.begin(), fileEntries.end());
  // Commands that drew nothing are skipped, so an empty command list always passes. Only
  // membership is checked: an entry drawn twice needs to appear in the file just once.
  for (const CommandRecord& command : commands)
    if (command.drawn && !held.contains(*command.drawn)) return false;
  return true;
}

std::optional<QStringList> ReadEntries(const QString& gameFile) {
  try {
    QStringList entries;
    for (const std::string& entry : ReadGameFile(QFile::encodeName(gameFile).toStdString()))
      entries.append(QString::fromStdString(entry));
    return entries;
  } catch (const PortrixError&) {
    return std::nullopt;
  }
}

QByteArray Sha256Hex(const QByteArray& bytes) {
  // toHex writes lower-case digits, 64 of them for the 32-byte digest.
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace journal
