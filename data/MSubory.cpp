#include "data/MSubory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>

#include "data/errors.h"
#include "data/staged_file.h"

namespace {

constexpr std::size_t kMaxKept = 99999;
constexpr std::size_t kBlockSize = 2048;

[[noreturn]] void RaiseErrno(int err) { throw IoError::FromErrno(err); }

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

// Writes what `read` gives, block by block, into the staged file and puts it in place: the callback runs
// before each block, the pause after it, and a last pass reads nothing.
template <typename Read>
void WriteInBlocks(StagedFile& out, std::uint64_t total, Read read, const CopyProgress& onBlock) {
  std::uint64_t written = 0;
  char buffer[kBlockSize];
  for (;;) {
    if (onBlock) onBlock(written, total);
    const std::size_t got = read(buffer, sizeof buffer);
    out.Write(buffer, got);
    written += got;
    // The pause lets the window breathe between blocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (got == 0) break;
  }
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
