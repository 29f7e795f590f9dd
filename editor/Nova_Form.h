#pragma once
// The game editor: builds a game from picture files and saves it as a game file.
#include "kit/dialog.h"

class TNova : public kit::Dialog {
  Q_OBJECT
public:
  TNova();

  void FormCreate();
  // Opens the editor for a new game.
  void NewGame();
  // Opens the saved game at path in the editor.
  void ChangeGame(const QString& path);
};

extern TNova* Nova;
