#pragma once
// Modal message boxes with one OK button, headed by the program's title.
#include <QString>

namespace kit {

// A plain message, as the game's own taunts use it.
void ShowMessage(const QString& text);
// An error: the error symbol, one OK button.
void ShowError(const QString& text);
// A question with "Áno" (the default) and "Nie"; true for "Áno". Closing the box answers "Nie".
bool AskYesNo(const QString& text);

}  // namespace kit
