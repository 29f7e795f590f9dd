#pragma once
// Modal message boxes with one OK button, headed by the program's title.
#include <QString>
#include <functional>

class QWidget;

namespace kit {

// A plain message.
void ShowMessage(const QString& text);
// A plain message that does not wait for its answer, as the game's own taunts use it: the box blocks
// every window of the program all the same (application-modal), and then runs under the handler guard
// once it is closed. Over the active window, or over owner when there is none; owner outlives the box.
void OpenMessage(QWidget* owner, const QString& text, std::function<void()> then);
// An error: the error symbol, one OK button.
void ShowError(const QString& text);
// A question with "Áno" (the default) and "Nie"; true for "Áno". Closing the box answers "Nie".
bool AskYesNo(const QString& text);

}  // namespace kit
