#include "data/game_file.h"

#include "data/MSubory.h"
#include "data/Mstrings.h"
#include "data/cp1250.h"
#include "data/errors.h"

std::string PhotoFolder;

namespace {

constexpr char kCtrlZ = 26;

// Drops the last character, a whole UTF-8 sequence rather than a lone byte of one.
void DropLastCharacter(std::string& text) {
  if (text.empty()) return;
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
         text.size() - start < 4) {
    --start;
  }
  if (!IsValidUtf8(std::string_view(text).substr(start))) start = text.size() - 1;
  text.erase(start);
}

}  // namespace

void SetPhotoFolder() { PhotoFolder = FolderOf("Portrix.exe") + "/fotky"; }

void CheckFileNamePart(const std::string& name) {
  if (name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    throw IoError::InvalidFilename();
  }
}

std::string MakeEntry(const std::string& name, const std::string& pickedFile) {
  return name + " (" + ExtensionOf(pickedFile) + ")";
}

std::string EntryFileName(const std::string& entry) {
  const std::uint8_t k = CountOf("(", entry);
  std::string extension = FieldAfter("(", entry + "(", k);
  DropLastCharacter(extension);  // the ")" that MakeEntry wrote
  std::string name;
  if (k > 0) {
    name = entry.substr(0, static_cast<std::size_t>(PosOfNth("(", entry, k) - 1));
    DropLastCharacter(name);  // the space that MakeEntry wrote
  }
  return name + "." + extension;
}

std::string GameFilePath(const std::string& gameName) {
  const std::string name = DeleteAll("?", gameName);
  CheckFileNamePart(name);
  return PhotoFolder + "/" + name + ".pxg";
}

std::string GameFileBytes(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += "\r\n";
  }
  // Windows-1250 keeps the files readable by the game on Slovak Windows; UTF-8 only when it must:
  // when a character does not fit, or when the Windows-1250 bytes would themselves pass for UTF-8
  // ("RÚŽENA") and so read back as other letters.
  std::optional<std::string> legacy = Utf8ToCp1250(text);
  const bool ambiguous = legacy && *legacy != text && IsValidUtf8(*legacy);
  return legacy && !ambiguous ? std::move(*legacy) : text;
}

std::vector<std::string> ParseGameFile(std::string_view content) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < content.size()) {
    // CR is dropped wherever it stands, so a line that starts with Ctrl-Z after its CRs also ends the file.
    const std::size_t first = content.find_first_not_of('\r', at);
    if (first != std::string_view::npos && content[first] == kCtrlZ) break;
    std::string line;
    for (; at < content.size() && content[at] != '\n'; ++at) {
      if (content[at] != '\r') line += content[at];
    }
    if (at < content.size()) ++at;  // the LF
    entries.push_back(std::move(line));
  }
  bool utf8 = true;
  for (const std::string& entry : entries) utf8 = utf8 && IsValidUtf8(entry);
  if (!utf8) {
    for (std::string& entry : entries) entry = Cp1250ToUtf8(entry);
  }
  return entries;
}

void WriteGameFile(const std::string& path, const std::vector<std::string>& entries) {
  // Such a file would read back as other entries than were written.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].find_first_of("\r\n") != std::string::npos) throw EntryLineBreakError(i + 1);
  ReplaceFileContents(path, GameFileBytes(entries));
}

std::vector<std::string> ReadGameFile(const std::string& path) { return ParseGameFile(ReadFileBytes(path)); }
