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
#include <random>
#include <thread>

#include "data/errors.h"

namespace {

constexpr std::size_t kMaxKept = 99999;
constexpr std::size_t kBlockSize = 2048;

[[noreturn]] void RaiseErrno(int err) { throw IoError::FromErrno(err); }

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// A new file beside the target that takes the target's place on Commit() and is removed otherwise.
class Replacement {
public:
  explicit Replacement(const std::string& target) : target_(target) {
    const std::string folder = ParentOf(target);
    struct stat old {};
    const bool hasOld = ::stat(target.c_str(), &old) == 0;
    std::random_device entropy;
    std::mt19937 names(entropy());
    for (int attempt = 0; fd_ < 0; ++attempt) {
      temp_ = folder + "/.portrix-" + std::to_string(names()) + ".tmp";
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && (errno != EEXIST || attempt > 100)) RaiseErrno(errno);
    }
    if (hasOld && ::fchmod(fd_, old.st_mode & 0777) != 0) {
      const int err = errno;
      Discard();
      RaiseErrno(err);
    }
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() { Discard(); }

  int fd() const { return fd_; }

  void Commit() {
    Close();
    if (::rename(temp_.c_str(), target_.c_str()) != 0) RaiseErrno(errno);
    temp_.clear();
    SyncFolder();
  }

  // Commit(), but a file at target is never replaced: false then, and the new file is discarded.
  bool CommitNew() {
    Close();
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) return false;
      if (errno != EINVAL && errno != ENOSYS) RaiseErrno(errno);
      // A file system without that rename: a hard link cannot replace either.
      if (::link(temp_.c_str(), target_.c_str()) != 0) {
        if (errno == EEXIST) return false;
        if (errno != EPERM && errno != EOPNOTSUPP) RaiseErrno(errno);
        // Nor links (FAT): checked, then renamed.
        struct stat there {};
        if (::lstat(target_.c_str(), &there) == 0) return false;
        if (::rename(temp_.c_str(), target_.c_str()) != 0) RaiseErrno(errno);
        temp_.clear();
      }
    }
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    SyncFolder();
    return true;
  }

private:
  void Close() {
    // Some file systems report a full disk only here, so both results count.
    if (::fsync(fd_) != 0) RaiseErrno(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) RaiseErrno(errno);
  }

  // Makes the rename itself durable; the new file is in place whether or not this succeeds.
  void SyncFolder() {
    const int dir = ::open(ParentOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }

  void Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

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

// Writes what `read` gives, block by block, into the replacement and puts it in place: the callback runs
// before each block, the pause after it, and a last pass reads nothing.
template <typename Read>
void WriteInBlocks(Replacement& out, std::uint64_t total, Read read, const CopyProgress& onBlock) {
  std::uint64_t written = 0;
  char buffer[kBlockSize];
  for (;;) {
    if (onBlock) onBlock(written, total);
    const std::size_t got = read(buffer, sizeof buffer);
    WriteAll(out.fd(), buffer, got);
    written += got;
    // The pause lets the window breathe between blocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (got == 0) break;
  }
  out.Commit();
}

}  // namespace

void CopyFileBlocks(const std::string& source, const std::string& target, const CopyProgress& onBlock) {
  const ReadOnlyFile in(source);
  struct stat from {};
  if (::fstat(in.fd(), &from) != 0) RaiseErrno(errno);
  struct stat to {};
  if (::stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) return;

  Replacement out(target);
  WriteInBlocks(
      out, static_cast<std::uint64_t>(from.st_size),
      [&](char* buffer, std::size_t size) { return ReadSome(in.fd(), buffer, size); }, onBlock);
}

void WriteFileBlocks(const std::string& target, std::string_view bytes, const CopyProgress& onBlock) {
  Replacement out(target);
  std::size_t at = 0;
  WriteInBlocks(
      out, bytes.size(),
      [&](char* buffer, std::size_t size) {
        const std::size_t got = std::min(size, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, got);
        at += got;
        return got;
      },
      onBlock);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  Replacement out(path);
  WriteAll(out.fd(), bytes.data(), bytes.size());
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
    const std::size_t got = read(ours.data(), ours.size());
    std::size_t filled = 0;
    while (filled < got) {
      const std::size_t more = ReadSome(there.fd(), theirs.data() + filled, got - filled);
      if (more == 0) return false;  // theirs is shorter
      filled += more;
    }
    if (std::memcmp(ours.data(), theirs.data(), got) != 0) return false;
    if (got == 0) return ReadSome(there.fd(), theirs.data(), 1) == 0;  // or longer
  }
}

StoreResult StoreNew(const std::string& target, const SourceOpener& open, const StopRequest& stop) {
  const auto stopped = [&] { return stop && stop(); };
  struct stat there {};
  if (::stat(target.c_str(), &there) == 0) {
    return SameBytes(target, open) ? StoreResult::SameContent : StoreResult::OtherContent;
  }
  if (errno != ENOENT) RaiseErrno(errno);
  Replacement out(target);
  const BlockReader read = open();
  std::vector<char> buffer(kStoreBlock);
  for (;;) {
    if (stopped()) return StoreResult::Stopped;
    const std::size_t got = read(buffer.data(), buffer.size());
    if (got == 0) break;
    WriteAll(out.fd(), buffer.data(), got);
  }
  if (stopped()) return StoreResult::Stopped;
  if (out.CommitNew()) return StoreResult::Stored;
  // Another file took the place while this one was written.
  return SameBytes(target, open) ? StoreResult::SameContent : StoreResult::OtherContent;
}

}  // namespace

StoreResult StoreNewFile(const std::string& source, const std::string& target, const StopRequest& stop) {
  return StoreNew(
      target,
      [&source]() -> BlockReader {
        auto in = std::make_shared<ReadOnlyFile>(source);
        return [in](char* buffer, std::size_t size) { return ReadSome(in->fd(), buffer, size); };
      },
      stop);
}

StoreResult StoreNewBytes(std::string_view bytes, const std::string& target, const StopRequest& stop) {
  return StoreNew(
      target,
      [bytes]() -> BlockReader {
        return [bytes, at = std::size_t(0)](char* buffer, std::size_t size) mutable {
          const std::size_t got = std::min(size, bytes.size() - at);
          std::memcpy(buffer, bytes.data() + at, got);
          at += got;
          return got;
        };
      },
      stop);
}
