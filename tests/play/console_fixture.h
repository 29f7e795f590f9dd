#pragma once
// The host's console under test: the whole program with fresh settings, and the console read as the
// host sees it: its texts, the scores as plain lines, and each tile of its picture by the colour drawn.
#include <QString>
#include <QStringList>

#include "tests/play/play_fixture.h"

class TKonzola;

namespace play_testing {

class ConsoleTest : public PlayTest {
protected:
  void SetUp() override;

  static TKonzola* Console();
  // The console opened or closed by F5 on the game window.
  static void PressF5();
  // A game whose pictures cover the whole picture area in red, so that every tile lies over the picture.
  QString RedGame(const QString& name, const QStringList& entries);
  static void CheckShowAnswer();

  // The score lines, "▶ A -1" for the player on turn and "B 0" for the others; empty when hidden.
  static QStringList Scores();
  // The console's tiles over a red picture, row by row: '.' clear, '#' covered with the picture showing
  // through, 'o' covered opaque, '?' anything else.
  static QString TilesSeen();
  // The stage's tiles in the same form: '.' uncovered, '#' covered.
  static QString StageTiles();
};

}  // namespace play_testing
