#include "editor/Nova_Form.h"

#include "data/game_file.h"

TNova* Nova = nullptr;

TNova::TNova() : kit::Dialog(QStringLiteral("Nova"), QStringLiteral("Vytváranie novej hry"), 369, 324) {}

void TNova::FormCreate() { SetPhotoFolder(); }

void TNova::NewGame() { ShowModal(); }

void TNova::ChangeGame(const QString&) { ShowModal(); }
