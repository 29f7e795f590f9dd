#pragma once
// The first start in a folder: a photo folder that does not exist yet gets the demo game "Ukážka", so
// that there is something to play at once, whether started from the desktop, by ./run or by hand.
#include <QString>
#include <filesystem>

namespace app {

// The demo game's folder as installed relative to the program's folder (/usr/games gives
// /usr/share/games/portrix/demo); the build tree has it in the same place.
std::filesystem::path DemoFolderBeside(const QString& programFolder);

// Copies every file of demo (none of its hidden ones) into photos when nothing of that name exists yet,
// through a temporary folder beside it, so that an interrupted copy never passes for a photo folder.
// Returns whether it copied; without a demo folder nothing happens. Raises IoError when the copy fails,
// leaving neither the photo folder nor the temporary one.
bool GiveDemo(const std::filesystem::path& demo, const std::filesystem::path& photos);

}  // namespace app
