#pragma once
// The fonts that the windows and metafiles name, mapped to look-alikes from Debian's font packages.

namespace picture {

// Registers the substitutes with Qt; call once after the Gui application exists.
void InstallFontLookalikes();

}  // namespace picture
