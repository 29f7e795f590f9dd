/*
 * Implements State's lookups over its tiles, players, standings and seats, and the hashing by
 * which a seat can be known by its token's SHA-256.
 */
#include "game/state.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>

namespace game {

bool State::AllUncovered() const { return std::none_of(covered.begin(), covered.end(), [](bool c) { return c; }); }

int State::CoveredCount() const { return int(std::count(covered.begin(), covered.end(), true)); }

int State::PlayerOfSeat(const QString& token) const {
  // An empty token never matches, so a player without a phone, whose seat is empty, is never
  // found.
  if (token.isEmpty()) return -1;
  for (int i = 0; i < players.size(); ++i)
    if (players[i].seat == token) return i;
  return -1;
}

QString SeatHash(const QString& token) {
  return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool IsSeatHash(const QString& seat) {
  // \A and \z tie the match to the whole string: exactly the 64 lower-case hex digits that
  // SeatHash gives.
  static const QRegularExpression hash(QStringLiteral("\\A[0-9a-f]{64}\\z"));
  return hash.match(seat).hasMatch();
}

const Standing* State::StandingOfSeat(const QString& token) const {
  if (token.isEmpty()) return nullptr;
  for (const Standing& standing : standings)
    if (standing.seat == token) return &standing;
  return nullptr;
}

const Seat* State::FindSeat(const QString& token) const {
  for (const Seat& seat : seats)
    if (seat.token == token) return &seat;
  return nullptr;
}

QString State::FollowingEntry() const {
  if (guesses.isEmpty()) return {};
  // Wraps round: with three guesses, position 2 and position -1 both give guesses[0], and position
  // 0 gives guesses[1].
  return guesses[position < 0 || position == guesses.size() - 1 ? 0 : position + 1];
}

}  // namespace game
