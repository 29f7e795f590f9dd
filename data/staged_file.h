#pragma once
// A new file written beside its target under a temporary name, put in the target's place only when it
// is complete and on disk, and removed otherwise: a failed write never leaves a partial file.
#include <cstddef>
#include <string>

class StagedFile {
public:
  // Creates the temporary file in the target's folder; the new file keeps the old target's mode, if any.
  // Raises IoError.
  explicit StagedFile(const std::string& target);
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Removes the temporary file unless it was put in place.
  ~StagedFile();

  const std::string& target() const { return target_; }

  // Appends bytes. Raises IoError.
  void Write(const char* data, std::size_t size);
  // Flushes the file to disk and closes it; some file systems report a full disk only here. Raises IoError.
  void Finish();
  // Renames the finished file over the target. Raises IoError.
  void PutInPlace();
  // Finish() and PutInPlace().
  void Commit();
  // Commit(), except that a file at the target is never replaced: false then, and the new file is
  // discarded. Raises IoError.
  bool CommitNew();

private:
  void Discard();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

// Flushes a folder's entries to disk, so that a rename in it lasts; failures are ignored, the rename
// having happened either way.
void SyncFolderOf(const std::string& path);

// The folder part of a path: "." without a "/", "/" for a file at the root.
std::string ParentOf(const std::string& path);
