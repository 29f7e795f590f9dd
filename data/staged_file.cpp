/*
 * Writes a file under a random hidden name in the target's folder and moves it onto the target
 * only once fsync and close have both succeeded, so a failure leaves the old target as it was. The
 * constructor creates the temporary file, Write appends to it, Finish flushes and closes it, and
 * Commit or CommitNew renames it. The destructor's Discard closes and unlinks whatever is still
 * open or named. An empty temp_ means there is no temporary file left to remove, and an fd_ below
 * zero means the file is closed.
 */
#include "data/staged_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "data/errors.h"

namespace {

[[noreturn]] void RaiseErrno(int err) { throw IoError::FromErrno(err); }

}  // namespace

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SyncFolderOf(const std::string& path) {
  const int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

StagedFile::StagedFile(const std::string& target) : target_(target) {
  const std::string folder = ParentOf(target);
  struct stat old {};
  // With no target yet, the new file keeps the 0666 mode that open narrows by the umask.
  const bool hasOld = ::stat(target.c_str(), &old) == 0;
  std::random_device entropy;
  std::mt19937 names(entropy());
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_ = folder + "/.portrix-" + std::to_string(names()) + ".tmp";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes a name clash fail with EEXIST, and a clash draws another name; any other error
    // ends at once, and so does a clash after 102 tries.
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
      temp_.clear();
      RaiseErrno(errno);
    }
  }
  if (hasOld && ::fchmod(fd_, old.st_mode & 0777) != 0) {
    // Saved first, because the close and unlink in Discard may overwrite errno.
    const int err = errno;
    // A constructor that throws gets no destructor call, so the temporary file is removed here.
    Discard();
    RaiseErrno(err);
  }
}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    // write may take fewer bytes than asked; the loop goes on from where it stopped.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void StagedFile::Finish() {
  if (fd_ < 0) return;
  // Some file systems report a full disk only here, so both results count.
  if (::fsync(fd_) != 0) RaiseErrno(errno);
  const int fd = fd_;
  // Reset before close, so that Discard never closes this descriptor a second time, even when
  // close fails.
  fd_ = -1;
  if (::close(fd) != 0) RaiseErrno(errno);
}

void StagedFile::PutInPlace() {
  if (::rename(temp_.c_str(), target_.c_str()) != 0) RaiseErrno(errno);
  // The temporary name now belongs to nothing, so Discard must not unlink it.
  temp_.clear();
  SyncFolderOf(target_);
}

void StagedFile::Commit() {
  Finish();
  PutInPlace();
}

bool StagedFile::CommitNew() {
  Finish();
  // With RENAME_NOREPLACE the rename itself fails with EEXIST when the target exists, so no check
  // is needed beforehand.
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    // temp_ still names the new file, so the destructor removes it.
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) RaiseErrno(errno);
    // A file system without that rename: a hard link cannot replace either.
    if (::link(temp_.c_str(), target_.c_str()) != 0) {
      if (errno == EEXIST) return false;
      if (errno != EPERM && errno != EOPNOTSUPP) RaiseErrno(errno);
      // Nor links (FAT): checked, then renamed.
      struct stat there {};
      // Any entry at the target, even a dangling symbolic link, counts as taken.
      if (::lstat(target_.c_str(), &there) == 0) return false;
      if (::rename(temp_.c_str(), target_.c_str()) != 0) RaiseErrno(errno);
      temp_.clear();
    }
  }
  // After a hard link the file has two names; removing the temporary one leaves only the target.
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  SyncFolderOf(target_);
  return true;
}

void StagedFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}
