#pragma once
// The end of a scoring game in words and numbers: the players' places, and a few facts from its rounds.
// Pure functions of the players and the rounds in effect; the stage, the console, the phones and the
// kept results all show these.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "game/results.h"
#include "game/state.h"

namespace game {

// Best score first; players with equal scores stay in the players' order.
QList<Standing> StandingsOf(const QList<Player>& players);

// The word after a number as Slovak says it: 1 bod, 2 až 4 body, otherwise bodov; negatives alike.
QString PointsWord(qint64 count);
// 1 políčko, 2 až 4 políčka, otherwise políčok; negatives alike.
QString TilesWord(qint64 count);

// "2. miesto z 5 – 23 bodov"
QString PlaceText(int place, int players, qint64 score);
// A line of the list, whole for a screen reader: "1. Jana – 23 bodov".
QString StandingText(const Standing& standing);

struct GameFacts {
  int pictures = 0;       // rounds that ended, by a right guess or by the last tile
  int fastestBy = -1;     // the player of the right guess with the fewest tiles before it; -1 for none
  int fastestTiles = -1;  // tiles uncovered before that guess
  int mostUncovered = 0;  // the most tiles uncovered in one round
};

// From the rounds of scoring play (presenter rounds count for nothing); of equally fast guesses the
// earlier one.
GameFacts FactsOf(const std::vector<RoundSummary>& rounds);

// The facts as the lines shown under the standings: "Obrázkov v hre: 4", "Najrýchlejší odhad: Jana
// (3 políčka)" when a picture was guessed, "Najviac odkrytých políčok v jednom kole: 17".
QStringList FactLines(const GameFacts& facts, const QList<Player>& players);

}  // namespace game
