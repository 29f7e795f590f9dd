#pragma once
// The photo folder, game entries and game files. An entry is "name (ext)"; its picture is "name.ext" in
// the photo folder; a game is the file "<game name>.pxg" there, one entry per line.
#include <string>
#include <vector>

// The full path of the photo folder without a trailing "/"; empty until SetPhotoFolder().
extern std::string PhotoFolder;

// Sets PhotoFolder to the folder "fotky" in the current working directory ("/fotky" when that is "/").
// Raises IoError when the working directory cannot be found.
void SetPhotoFolder();

// Raises IoError::InvalidFilename() for a name that would lead out of its folder: one holding "/" or a
// NUL byte, or "." or "..".
void CheckFileNamePart(const std::string& name);

// The entry for a person's name and the picture file picked for it: name + " (" + extension + ")".
std::string MakeEntry(const std::string& name, const std::string& pickedFile);

// The picture file name of an entry, without folder: the entry split at its last "(" (counted modulo 256).
std::string EntryFileName(const std::string& entry);

// PhotoFolder + "/" + the game name less every "?" + ".pxg".
// Raises IoError::InvalidFilename() when the name would lead out of the photo folder.
std::string GameFilePath(const std::string& gameName);

// Replaces the file at path by the entries, each followed by CR LF, in Windows-1250 when every character
// has a byte there, else in UTF-8. Raises IoError on failure; the old file then stays as it was.
void WriteGameFile(const std::string& path, const std::vector<std::string>& entries);

// The entries of the game file at path, as UTF-8. Raises IoError when the file cannot be read, before
// returning anything.
std::vector<std::string> ReadGameFile(const std::string& path);
