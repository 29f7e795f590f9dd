/*
 * Path-name routines, and file reads and writes over POSIX descriptors. Reads go through
 * ReadOnlyFile and ReadSome, which raise IoError on failure; each write goes through a StagedFile
 * that is committed only after its loop has written every byte. CopyFileBlocks and WriteFileBlocks
 * share WriteInBlocks, which writes small blocks with pauses. StoreNewFile and StoreNewBytes share
 * StoreNew, which never replaces an existing target and compares it through SameBytes instead. A
 * SourceOpener is called once for each pass, so the same source can be written and later compared,
 * each time from its first byte.
 */
#include "data/MSubory.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>
#include <thread>

#include "data/errors.h"
#include "data/staged_file.h"

namespace {

constexpr std::size_t kMaxKept = 99999;
constexpr std::size_t kBlockSize = 2048;

[[noreturn]] void RaiseErrno(int err) { throw IoError::FromErrno(err); }

// Owns one descriptor opened read-only. The constructor throws on failure, so the destructor only
// ever closes a valid descriptor; copying is deleted so that it is never closed twice.
class ReadOnlyFile {
public:
  explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) RaiseErrno(errno);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() { ::close(fd_); }
  int fd() const { return fd_; }

private:
  int fd_;
};

// Returns how many bytes one read gave, 0 at end of file. A read interrupted by a signal (EINTR)
// is retried; any other error is raised.
std::size_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) RaiseErrno(errno);
  }
}

}  // namespace

std::string FileNameOnly(const std::string& path) {
  if (path.find("Bez mena") != std::string::npos) return path;
  std::string result = path;
  // Each pass drops everything up to the first "/": "/a/b.pxg" gives "a/b.pxg", then "b.pxg",
  // which has no "/" left and ends the loop.
  for (std::size_t slash = result.find('/'); slash != std::string::npos; slash = result.find('/')) {
    result = result.substr(slash + 1, kMaxKept);
  }
  return result;
}

std::string FolderOf(const std::string& name) {
  if (name.empty()) return {};
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(name, error);
  if (error) throw IoError::FromErrno(error.value());
  std::string normal = full.lexically_normal().string();
  // A final "." or ".." names the folder itself, not something in it.
  if (normal.size() > 1 && normal.back() == '/' && name.back() != '/') normal.pop_back();
  const std::size_t slash = normal.rfind('/');
  return slash == std::string::npos ? std::string{} : normal.substr(0, slash);
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string{} : name.substr(dot + 1);
}

namespace {

// Writes what `read` gives, block by block, into the staged file and puts it in place: the callback runs
// before each block, the pause after it, and a last pass reads nothing.
template <typename Read>
void WriteInBlocks(StagedFile& out, std::uint64_t total, Read read, const CopyProgress& onBlock) {
  std::uint64_t written = 0;
  char buffer[kBlockSize];
  // With 5000 bytes the reads give 2048, 2048, 904 and 0, so onBlock sees 0, 2048, 4096 and 5000
  // written. The last, empty pass still writes nothing and pauses before the loop ends.
  for (;;) {
    if (onBlock) onBlock(written, total);
    const std::size_t got = read(buffer, sizeof buffer);
    out.Write(buffer, got);
    written += got;
    // The pause lets the window breathe between blocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (got == 0) break;
  }
  // An exception from onBlock, read or Write skips this line, so the staged file is never
  // committed.
  out.Commit();
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  const ReadOnlyFile in(path);
  std::string content;
  char buffer[65536];
  while (const std::size_t got = ReadSome(in.fd(), buffer, sizeof buffer)) content.append(buffer, got);
  return content;
}

void CopyFileBlocks(const std::string& source, const std::string& target, const CopyProgress& onBlock) {
  const ReadOnlyFile in(source);
  struct stat from {};
  if (::fstat(in.fd(), &from) != 0) RaiseErrno(errno);
  struct stat to {};
  // The same device and inode means the target is the source itself, reached through another path
  // or link, so nothing is copied.
  if (::stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) return;

  StagedFile out(target);
  WriteInBlocks(
      out, static_cast<std::uint64_t>(from.st_size),
      [&](char* buffer, std::size_t size) { return ReadSome(in.fd(), buffer, size); }, onBlock);
}

void WriteFileBlocks(const std::string& target, std::string_view bytes, const CopyProgress& onBlock) {
  StagedFile out(target);
  std::size_t at = 0;
  WriteInBlocks(
      out, bytes.size(),
      [&](char* buffer, std::size_t size) {
        // The last call gets whatever remains, and every call after that gets 0 once at reaches
        // the end.
        const std::size_t got = std::min(size, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, got);
        at += got;
        return got;
      },
      onBlock);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  StagedFile out(path);
  out.Write(bytes.data(), bytes.size());
  out.Commit();
}

namespace {

constexpr std::size_t kStoreBlock = 1 << 16;

// Gives the bytes of a source from its start, block by block, into a buffer: 0 at the end.
using BlockReader = std::function<std::size_t(char* buffer, std::size_t size)>;
// Opens the source anew for each pass over it.
using SourceOpener = std::function<BlockReader()>;

bool SameBytes(const std::string& path, const SourceOpener& open) {
  const ReadOnlyFile there(path);
  const BlockReader read = open();
  std::vector<char> ours(kStoreBlock), theirs(kStoreBlock);
  for (;;) {
    // A read may return fewer bytes than a block before the end is reached, so exactly got bytes
    // are taken from the file on disk before the two are compared.
    const std::size_t got = read(ours.data(), ours.size());
    std::size_t filled = 0;
    while (filled < got) {
      const std::size_t more = ReadSome(there.fd(), theirs.data() + filled, got - filled);
      if (more == 0) return false;  // theirs is shorter
      filled += more;
    }
    if (std::memcmp(ours.data(), theirs.data(), got) != 0) return false;
    // When got is 0 the source is spent, and the files match only if the disk file gives no
    // further byte.
    if (got == 0) return ReadSome(there.fd(), theirs.data(), 1) == 0;  // or longer
  }
}

StoreResult StoreNew(const std::string& target, const SourceOpener& open, const StopRequest& stop) {
  const auto stopped = [&] { return stop && stop(); };
  struct stat there {};
  // An existing target is never written; its bytes alone decide between SameContent and
  // OtherContent.
  if (::stat(target.c_str(), &there) == 0) {
    return SameBytes(target, open) ? StoreResult::SameContent : StoreResult::OtherContent;
  }
  // If stat fails for any reason other than a missing file, the error is raised rather than
  // treated as an absent target.
  if (errno != ENOENT) RaiseErrno(errno);
  StagedFile out(target);
  const BlockReader read = open();
  std::vector<char> buffer(kStoreBlock);
  for (;;) {
    // Stop is checked before each block and once more before commit, so a request that arrives
    // during the last read still keeps the file out of place.
    if (stopped()) return StoreResult::Stopped;
    const std::size_t got = read(buffer.data(), buffer.size());
    if (got == 0) break;
    out.Write(buffer.data(), got);
  }
  if (stopped()) return StoreResult::Stopped;
  // If CommitNew fails, SameBytes calls the opener again, because the reader used for this pass is
  // already spent.
  if (out.CommitNew()) return StoreResult::Stored;
  // Another file took the place while this one was written.
  return SameBytes(target, open) ? StoreResult::SameContent : StoreResult::OtherContent;
}

}  // namespace

StoreResult StoreNewFile(const std::string& source, const std::string& target, const StopRequest& stop) {
  return StoreNew(
      target,
      [&source]() -> BlockReader {
        // shared_ptr, because std::function needs a copyable callable; the file stays open while
        // any copy of the reader lives, and each call of the opener opens it anew at its start.
        auto in = std::make_shared<ReadOnlyFile>(source);
        return [in](char* buffer, std::size_t size) { return ReadSome(in->fd(), buffer, size); };
      },
      stop);
}

StoreResult StoreNewBytes(std::string_view bytes, const std::string& target, const StopRequest& stop) {
  return StoreNew(
      target,
      [bytes]() -> BlockReader {
        // Each reader has its own at, so every pass starts at the first byte. bytes is a view, so
        // the caller's data must outlive the call.
        return [bytes, at = std::size_t(0)](char* buffer, std::size_t size) mutable {
          const std::size_t got = std::min(size, bytes.size() - at);
          std::memcpy(buffer, bytes.data() + at, got);
          at += got;
          return got;
        };
      },
      stop);
}
