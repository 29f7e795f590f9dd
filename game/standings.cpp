/*
 * Turns the players of an ended scoring game into places and Slovak lines, and sums the scoring
 * rounds into the few facts shown under them. StandingsOf ranks the players, the word helpers pick
 * the noun form for a count, and FactsOf feeds FactLines.
 */
#include "game/standings.h"

#include <algorithm>

namespace game {

namespace {

// Slovak has three forms after a number: one, two to four, and the rest (0 and 21 included).
QString Agreeing(qint64 count, const char* one, const char* few, const char* many) {
  // Negative counts take the same form as their absolute value: -1 bod, -3 body, -7 bodov.
  if (count == 1 || count == -1) return QString::fromUtf8(one);
  if ((count >= 2 && count <= 4) || (count <= -2 && count >= -4)) return QString::fromUtf8(few);
  return QString::fromUtf8(many);
}

}  // namespace

QList<Standing> StandingsOf(const QList<Player>& players) {
  QList<Standing> standings;
  for (int i = 0; i < players.size(); ++i) standings.append({i, players[i].name, players[i].score, 0, players[i].seat});
  std::stable_sort(standings.begin(), standings.end(),
                   [](const Standing& a, const Standing& b) { return a.score > b.score; });
  // A tie takes the place of the one before it, while i + 1 still counts the tied players: scores
  // 10, 10, 4 give places 1, 1, 3.
  for (int i = 0; i < standings.size(); ++i)
    standings[i].place = i > 0 && standings[i].score == standings[i - 1].score ? standings[i - 1].place : i + 1;
  return standings;
}

QString PointsWord(qint64 count) { return Agreeing(count, "bod", "body", "bodov"); }

QString TilesWord(qint64 count) { return Agreeing(count, "políčko", "políčka", "políčok"); }

QString PlaceText(int place, int players, qint64 score) {
  return QStringLiteral("%1. miesto z %2 – %3 %4").arg(place).arg(players).arg(score).arg(PointsWord(score));
}

QString StandingText(const Standing& standing) {
  return QStringLiteral("%1. %2 – %3 %4")
      .arg(QString::number(standing.place), standing.name, QString::number(standing.score),
           PointsWord(standing.score));
}

GameFacts FactsOf(const std::vector<RoundSummary>& rounds) {
  GameFacts facts;
  for (const RoundSummary& round : rounds) {
    if (!round.scoring) continue;
    // Either end, right guess or last tile, counts as a picture; a round still in play does not.
    if (round.end != RoundEnd::InPlay) ++facts.pictures;
    facts.mostUncovered = std::max(facts.mostUncovered, round.uncovered);
    const bool guessed = round.end == RoundEnd::RightGuess && round.guessedBy >= 0 && round.tilesBeforeGuess >= 0;
    // Strict less-than keeps the earlier of equally fast guesses, and fastestBy < 0 lets the first
    // one in: rounds with 5 and then 5 tiles before the guess keep the first.
    if (guessed && (facts.fastestBy < 0 || round.tilesBeforeGuess < facts.fastestTiles)) {
      facts.fastestBy = round.guessedBy;
      facts.fastestTiles = round.tilesBeforeGuess;
    }
  }
  return facts;
}

// The fastest line is left out when no guess was recorded or when fastestBy does not index
// players.
QStringList FactLines(const GameFacts& facts, const QList<Player>& players) {
  QStringList lines = {QStringLiteral("Obrázkov v hre: %1").arg(facts.pictures)};
  // One arg() for all three, so that a "%1" in a name stays as typed.
  if (facts.fastestBy >= 0 && facts.fastestBy < players.size())
    lines << QStringLiteral("Najrýchlejší odhad: %1 (%2 %3)")
                 .arg(players[facts.fastestBy].name, QString::number(facts.fastestTiles),
                      TilesWord(facts.fastestTiles));
  lines << QStringLiteral("Najviac odkrytých políčok v jednom kole: %1").arg(facts.mostUncovered);
  return lines;
}

}  // namespace game
