#pragma once
// Games that come as files: every command that opens a game takes a bundle (".pxz") as well as a game
// file, and imports the bundle into the photo folder first.
#include <QString>

// The game file to open for the file chosen: a bundle is checked and unpacked into the photo folder,
// after asking whether pictures and a game of other content there are to be replaced, and its game file
// comes back; any other file comes back as it is. Raises BundleError, IoError; kit::Cancelled when the
// user stops the unpacking.
QString GameFileFor(const QString& chosen);
