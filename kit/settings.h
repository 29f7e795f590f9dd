#pragma once
// The program's settings: QSettings in the user's configuration folder (~/.config/Portrix/portrix.conf
// on Linux), besides the photo folder the one place the program writes. Each window keeps its own keys
// under a group named after it ("Konzola/...", "Davka/...").
#include <QSettings>

namespace kit {

// The settings store; names the program for QSettings once, so any window may open it.
QSettings& Settings();

}  // namespace kit
