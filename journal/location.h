#pragma once
// Where the journal lives: $XDG_DATA_HOME/Portrix/portrix.sqlite (~/.local/share/Portrix/ by default).
#include <QString>

namespace journal {

// The database's path, read from the environment at each call so that a test's XDG_DATA_HOME holds.
QString DatabasePath();

}  // namespace journal
