#pragma once
// The photo folder, game entries and game files. An entry is "name (ext)"; its picture is "name.ext" in
// the photo folder; a game is the file "<game name>.pxg" there, one entry per line.
#include <string>
#include <string_view>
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

// The content of a game file with these entries: each followed by CR LF, in Windows-1250 when every
// character has a byte there and those bytes would not read back as other UTF-8 text, else in UTF-8.
std::string GameFileBytes(const std::vector<std::string>& entries);

// The entries of a game file's content, as UTF-8: lines end at LF, CR is dropped, a line starting with
// Ctrl-Z (CRs aside) ends the file; the whole is UTF-8 when every line is valid UTF-8, else Windows-1250.
// Cannot fail.
std::vector<std::string> ParseGameFile(std::string_view content);

// Replaces the file at path by GameFileBytes(entries). Raises IoError on failure, EntryLineBreakError
// for an entry holding CR or LF; the old file then stays as it was.
void WriteGameFile(const std::string& path, const std::vector<std::string>& entries);

// ParseGameFile of the file at path. Raises IoError when the file cannot be read, before returning
// anything.
std::vector<std::string> ReadGameFile(const std::string& path);
