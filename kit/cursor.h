#pragma once
// The program-wide mouse cursor: while it is not the default, it shows over every window of the program
// in place of each control's own cursor.
#include <Qt>

namespace kit {

enum class ScreenCursor { Default, HandPoint };

void SetScreenCursor(ScreenCursor cursor);
ScreenCursor GetScreenCursor();

}  // namespace kit
