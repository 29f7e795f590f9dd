#pragma once
// File-name routines and the file writes of the game. "/" is the path separator; names are UTF-8 bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The part of the path after its last "/"; a path containing "Bez mena" (an untitled file) comes back
// whole. Each cut keeps at most 99 999 bytes after the separator it removes.
std::string FileNameOnly(const std::string& path);

// The folder of a name made absolute against the working directory, "." and ".." folded, without a
// trailing "/": "Portrix.exe" in "/hry" gives "/hry", in "/" gives "".
// Raises IoError when the working directory cannot be found.
std::string FolderOf(const std::string& name);

// The name less its last "." and all after it (that "." may lie in a folder part).
std::string WithoutExtension(const std::string& name);

// What follows the last "." in its letter case; empty without a "." or after a final ".".
std::string ExtensionOf(const std::string& name);

// The whole content of a file. Raises IoError when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Called once per 2048-byte block before it is read: bytes copied so far and the source's size. The window
// layer delivers pending events here (and shows progress); it may throw, which aborts the copy cleanly.
using CopyProgress = std::function<void(std::uint64_t copied, std::uint64_t total)>;

// Copies source to target in 2048-byte blocks, pausing 1 ms after each, and replaces target only once the
// copy is complete and on disk. A copy of a file onto itself leaves it alone.
// Raises IoError on any failure; an exception thrown by onBlock comes out unchanged. Either way the old
// target stays as it was and no partial file is left behind.
void CopyFileBlocks(const std::string& source, const std::string& target, const CopyProgress& onBlock = {});

// Writes `bytes` as the file target in the same way: 2048-byte blocks, onBlock before each (bytes written
// so far and the whole size), the old target replaced only once the new one is complete and on disk.
// Raises IoError on any failure; an exception thrown by onBlock comes out unchanged. Either way the old
// target stays as it was and no partial file is left behind.
void WriteFileBlocks(const std::string& target, std::string_view bytes, const CopyProgress& onBlock = {});

// Makes `bytes` the whole content of the file at path, atomically: the old file, if any, stays as it was
// until the new one is complete and on disk. The new file keeps the old one's mode, else 0666 less umask.
// Raises IoError on any failure, with the old file untouched and no temporary file left.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// What StoreNewFile found and did.
enum class StoreResult {
  Stored,        // the file is new in its place
  SameContent,   // a file of that name with the same bytes was there already: nothing written
  OtherContent,  // a file of that name with other bytes is there: left as it was, nothing written
  Stopped,       // stopped on request before it was in place: nothing left behind
};

// Asked between blocks; true stops the store.
using StopRequest = std::function<bool()>;

// Puts a copy of the file source (StoreNewFile) or of `bytes` (StoreNewBytes) at target, which is never
// replaced: an existing target is compared instead. The copy is written in large blocks, without pauses
// (it runs off the window's thread), to a temporary file beside target, flushed to disk and only then
// renamed into place; a file that appears at target meanwhile is not replaced either.
// Raises IoError on any failure, leaving no partial or temporary file behind.
StoreResult StoreNewFile(const std::string& source, const std::string& target, const StopRequest& stop = {});
StoreResult StoreNewBytes(std::string_view bytes, const std::string& target, const StopRequest& stop = {});
