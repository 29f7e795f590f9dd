/*
 * Tests the file helpers: splitting paths into folder, name and extension, resolving a folder
 * against the working directory, and writing files block by block with a progress callback. Every
 * writing call must replace a target only whole. A failure, a full disk, a read-only folder or an
 * exception from the callback leaves the old file and no extra names. StoreNewFile and
 * StoreNewBytes never overwrite; they report whether an existing target holds the same bytes.
 * Tests needing a small or read-only file system mount a tmpfs when allowed, and otherwise use
 * permission bits or skip.
 */
#include "data/MSubory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/errors.h"
#include "tests/data/scratch.h"

namespace {

using scratch::Names;
using scratch::ReadBytes;
using scratch::WriteBytes;

struct NameCase {
  std::string path, expected;
};

// Only "/" separates. A path containing "Bez mena" comes back unchanged, and a trailing "/" gives
// an empty name.
TEST(FileNameOnly, KeepsThePartAfterTheLastSeparator) {
  const NameCase cases[] = {
      {"/hry/fotky/Trieda 4.A.pxg", "Trieda 4.A.pxg"},
      {"/data/Bez mena/x.pxg", "/data/Bez mena/x.pxg"},  // an untitled file keeps its folders
      {"/Bez mena", "/Bez mena"},
      {"abc", "abc"},
      {"/dir/", ""},
      {"C:\\a\\b", "C:\\a\\b"},  // a backslash is an ordinary character here
      {"/" + std::string(100000, 'x'), std::string(99999, 'x')},
      // The first cut already keeps only 99 999 bytes, so the later separator is the last one.
      {"a/" + std::string(99998, 'x') + "/yz", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOnly(c.path), c.expected) << c.path.substr(0, 40);
  }
}

struct ExtensionCase {
  std::string name, without, extension;
};

// Both calls split at the last "." anywhere in the path and drop the dot. So "abc." gives "abc"
// and "", and ".pxg" gives "" and "pxg".
TEST(Extension, SplitsAtTheLastDot) {
  const ExtensionCase cases[] = {
      {"Trieda 4.A.pxg", "Trieda 4.A", "pxg"},
      {"/Foto/Jozef.JPG", "/Foto/Jozef", "JPG"},
      {"a.tar.gz", "a.tar", "gz"},
      {"abc", "abc", ""},
      {"abc.", "abc", ""},
      {".pxg", "", "pxg"},
      {"/a.b/c", "/a", "b/c"},  // the last dot may lie in a folder
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutExtension(c.name), c.without) << c.name;
    EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name;
  }
}

// Runs each test in a fresh working directory and goes back afterwards.
class FolderOfInWorkingFolder : public testing::Test {
protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    // cwd_ is read back after the switch, so expectations compare against the directory as the
    // system reports it, not the scratch path as written.
    cwd_ = std::filesystem::current_path().string();
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  scratch::Folder folder_;
  std::filesystem::path old_;
  std::string cwd_;
};

// A relative name is resolved against the working directory with "." and ".." folded. So
// "./a/../b/Portrix.exe" gives the working directory plus "/b".
TEST_F(FolderOfInWorkingFolder, ResolvesAgainstTheWorkingDirectory) {
  EXPECT_EQ(FolderOf("Portrix.exe"), cwd_);  // nothing of that name needs to exist
  EXPECT_EQ(FolderOf("./a/../b/Portrix.exe"), cwd_ + "/b");
  EXPECT_EQ(FolderOf("../Portrix.exe"), std::filesystem::path(cwd_).parent_path().string());
}

// For a name directly under the root, the folder comes back empty, not "/".
TEST_F(FolderOfInWorkingFolder, AtTheRootIsEmpty) {
  std::filesystem::current_path("/");
  EXPECT_EQ(FolderOf("Portrix.exe"), "");
}

// A trailing "/" names the folder itself, so "/hry/" gives "/hry". When the answer would be the
// root, an empty string comes back, as it does for an empty name.
TEST(FolderOf, FoldsDotsOfAbsoluteNames) {
  const NameCase cases[] = {
      {"/hry/fotky/x.pxg", "/hry/fotky"},
      {"/hry/./fotky/../x.pxg", "/hry"},
      {"/hry/", "/hry"},
      {"/hry/.", ""},   // "." is the folder /hry itself
      {"/hry/..", ""},
      {"/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.expected) << c.path;
  }
}

// A type of its own, thrown from callbacks, so a test can tell an exception passed through
// unchanged from an IoError.
struct Cancelled {};

class Copy : public testing::Test {
protected:
  // Writes scratch::Pattern(size) to source.jpg, replacing it on each call, and returns its path.
  std::string Source(std::size_t size) {
    const std::string path = folder_ / "source.jpg";
    WriteBytes(path, scratch::Pattern(size));
    return path;
  }

  scratch::Folder folder_;
};

struct BlockCase {
  std::size_t size;
  std::vector<std::uint64_t> copiedBeforeEachPass;
};

// Blocks are 2048 bytes. Before each read, the callback gets the bytes copied so far and the
// source size, including a last read that returns nothing. So 5000 bytes give 0, 2048, 4096, 5000;
// 2048 bytes give 0, 2048; and an empty file gives a single 0.
TEST_F(Copy, CallsBackBeforeEveryBlockAndCopiesAllBytes) {
  const BlockCase cases[] = {
      {0, {0}},
      {2047, {0, 2047}},
      {2048, {0, 2048}},
      {5000, {0, 2048, 4096, 5000}},  // 2048, 2048, 904 and a last pass that reads nothing
  };
  for (const auto& c : cases) {
    const std::string source = Source(c.size);
    const std::string target = folder_ / "target.jpg";
    std::vector<std::uint64_t> seen;
    CopyFileBlocks(source, target, [&](std::uint64_t copied, std::uint64_t total) {
      EXPECT_EQ(total, c.size);
      seen.push_back(copied);
    });
    EXPECT_EQ(seen, c.copiedBeforeEachPass) << c.size;
    EXPECT_EQ(ReadBytes(target), scratch::Pattern(c.size)) << c.size;
  }
}

// The scaled picture that the editor stores in place of the original is written like a copy: block by block
// with progress, and whole.
TEST_F(Copy, WriteFileBlocksCallsBackBeforeEveryBlockAndWritesAllBytes) {
  const BlockCase cases[] = {
      {0, {0}},
      {5000, {0, 2048, 4096, 5000}},
  };
  for (const auto& c : cases) {
    const std::string target = folder_ / "target.jpg";
    // The old file is longer than any new one, so the byte comparison also shows the target was
    // replaced whole, not overwritten in place.
    WriteBytes(target, std::string(10000, 'o'));
    std::vector<std::uint64_t> seen;
    WriteFileBlocks(target, scratch::Pattern(c.size), [&](std::uint64_t written, std::uint64_t total) {
      EXPECT_EQ(total, c.size);
      seen.push_back(written);
    });
    EXPECT_EQ(seen, c.copiedBeforeEachPass) << c.size;
    EXPECT_EQ(ReadBytes(target), scratch::Pattern(c.size)) << c.size;
  }
}

// An interrupted or failed write must leave the old picture and no temporary file.
TEST_F(Copy, WriteFileBlocksFailureKeepsTheOldTarget) {
  const std::string target = folder_ / "target.jpg";
  WriteBytes(target, "old picture");
  // The first call passes 0 and returns; the second passes 2048 and throws. By then one block has
  // been written, and it must disappear with the exception.
  EXPECT_THROW(WriteFileBlocks(target, scratch::Pattern(5000),
                               [&](std::uint64_t written, std::uint64_t) {
                                 if (written > 0) throw Cancelled{};
                               }),
               Cancelled);
  // The callback is optional here. The missing folder must raise IoError before anything is
  // created.
  EXPECT_THROW(WriteFileBlocks(folder_ / "none/x.jpg", "picture"), IoError);
  EXPECT_EQ(ReadBytes(target), "old picture");
  EXPECT_EQ(Names(folder_.path()), (std::set<std::string>{"target.jpg"}));
}

// A shorter picture must not keep the tail of the one it replaces.
TEST_F(Copy, ReplacesALongerTargetWhole) {
  const std::string target = folder_ / "target.jpg";
  WriteBytes(target, std::string(10000, 'o'));
  CopyFileBlocks(Source(3000), target);
  EXPECT_EQ(ReadBytes(target), scratch::Pattern(3000));
}

// The source is 0400, yet the new copy gets 0644 under umask 022, so the mode comes from the
// umask, not the source. An existing target keeps its own 0640.
TEST_F(Copy, NewFileGetsNormalPermissionsAndReplacedFileKeepsItsMode) {
  const scratch::Umask mask(022);
  const std::string source = Source(100);
  ::chmod(source.c_str(), 0400);
  CopyFileBlocks(source, folder_ / "new.jpg");
  EXPECT_EQ(scratch::ModeOf(folder_ / "new.jpg"), 0644u);

  WriteBytes(folder_ / "old.jpg", "old");
  ::chmod((folder_ / "old.jpg").c_str(), 0640);
  CopyFileBlocks(source, folder_ / "old.jpg");
  EXPECT_EQ(scratch::ModeOf(folder_ / "old.jpg"), 0640u);
}

// A picture picked from the photo folder under its own name must survive the copy.
TEST_F(Copy, CopyOntoItselfLeavesTheFileIntact) {
  // The target is reached three ways: the same path, a path with "./" in it, and a symlink. Each
  // copy must leave the source's 5000 bytes intact and add no file.
  const std::string source = Source(5000);
  ::symlink(source.c_str(), (folder_ / "link.jpg").c_str());
  for (const std::string& target : {source, folder_ / "./source.jpg", folder_ / "link.jpg"}) {
    CopyFileBlocks(source, target);
    EXPECT_EQ(ReadBytes(source), scratch::Pattern(5000)) << target;
  }
  EXPECT_EQ(Names(folder_.path()), (std::set<std::string>{"link.jpg", "source.jpg"}));
}

TEST_F(Copy, ReadOnlySourceCopies) {
  // Root may write any file, so only a read-only file system shows whether the source is opened for writing.
  scratch::Tmpfs medium("1m");
  std::string source;
  // A read-only mount refuses writing for every user, so the copy works only if the source is
  // opened for reading alone. Without a mount, the source gets mode 0444.
  if (medium.mounted()) {
    source = medium / "card.jpg";
    WriteBytes(source, scratch::Pattern(5000));
    ASSERT_TRUE(medium.MakeReadOnly());
  } else {
    source = Source(5000);
    ASSERT_EQ(::chmod(source.c_str(), 0444), 0);
  }
  CopyFileBlocks(source, folder_ / "copy.jpg");
  EXPECT_EQ(ReadBytes(folder_ / "copy.jpg"), scratch::Pattern(5000));
}

struct FailureCase {
  const char* what;
  std::string source, target, message;
};

// A missing file or folder maps to "File not found". A folder where a file is needed, on either
// side, maps to "File access denied". After each case, old.jpg and the three names must be
// unchanged.
TEST_F(Copy, FailureRaisesAndLeavesTheOldTarget) {
  const std::string source = Source(5000);
  const std::string old = folder_ / "old.jpg";
  WriteBytes(old, "old picture");
  std::filesystem::create_directory(folder_ / "sub");
  const FailureCase cases[] = {
      {"missing source", folder_ / "none.jpg", old, "File not found"},
      {"missing target folder", source, folder_ / "none/x.jpg", "File not found"},
      {"source is a folder", folder_ / "sub", old, "File access denied"},
      {"target is a folder", source, folder_ / "sub", "File access denied"},
  };
  for (const auto& c : cases) {
    try {
      CopyFileBlocks(c.source, c.target);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const IoError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    EXPECT_EQ(ReadBytes(old), "old picture") << c.what;
    EXPECT_EQ(Names(folder_.path()), (std::set<std::string>{"old.jpg", "source.jpg", "sub"})) << c.what;
  }
}

// An exception from the window layer mid-copy must leave neither half a picture nor a temporary file.
TEST_F(Copy, ThrowingCallbackAbortsCleanly) {
  const std::string source = Source(5000);
  const std::string target = folder_ / "target.jpg";
  WriteBytes(target, "old picture");
  int passes = 0;
  EXPECT_THROW(CopyFileBlocks(source, target,
                              [&](std::uint64_t, std::uint64_t) {
                                // The first call comes before any bytes are copied. Throwing on
                                // the second means one block has been copied, which must vanish
                                // with the exception.
                                if (++passes == 2) throw Cancelled{};
                              }),
               Cancelled);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(ReadBytes(target), "old picture");
  EXPECT_EQ(Names(folder_.path()), (std::set<std::string>{"source.jpg", "target.jpg"}));
}

// Even replacing an existing file must fail in a read-only folder. Without a tmpfs, the folder
// gets mode 0555, and the test skips if access still reports it writable.
TEST_F(Copy, ReadOnlyTargetFolderRaisesAccessDenied) {
  scratch::Tmpfs photos("1m");
  std::string folder = photos.path();
  if (photos.mounted()) {
    WriteBytes(photos / "old.jpg", "old picture");
    ASSERT_TRUE(photos.MakeReadOnly());
  } else {
    folder = folder_ / "photos";
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/old.jpg", "old picture");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "permission bits are not enforced for this user";
  }
  try {
    CopyFileBlocks(Source(5000), folder + "/old.jpg");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(ReadBytes(folder + "/old.jpg"), "old picture");
  EXPECT_EQ(Names(folder), std::set<std::string>{"old.jpg"});
}

TEST_F(Copy, FullDiskRaisesDiskFullAndKeepsTheOldPicture) {
  scratch::Tmpfs small("64k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string target = small / "Jozef.jpg";
  WriteBytes(target, "old picture");
  try {
    // 256 KiB cannot fit in a 64k tmpfs. The small old file must survive, and no partial file may
    // remain.
    CopyFileBlocks(Source(256 * 1024), target);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  EXPECT_EQ(ReadBytes(target), "old picture");
  EXPECT_EQ(Names(small.path()), std::set<std::string>{"Jozef.jpg"});
}

// Storing a new picture never replaces another file: the same bytes are found and kept, other bytes refuse.
TEST_F(Copy, StoreNewKeepsWhatIsThereAndTellsWhetherItIsTheSame) {
  // The picture spans many 2048-byte blocks, so the comparison with an existing target has to go
  // past the first block. The prefix and one-extra-byte cases catch a comparison that stops at the
  // shorter length.
  const std::string source = Source(300 * 1024);  // several blocks
  const std::string picture = ReadBytes(source);
  using Before = std::function<std::string(const std::string& picture)>;  // nothing: no target
  const struct {
    const char* label;
    Before before;
    StoreResult result;
  } cases[] = {
      {"new", nullptr, StoreResult::Stored},
      {"same bytes", [](const std::string& p) { return p; }, StoreResult::SameContent},
      {"other bytes", [](const std::string&) { return std::string("other picture"); }, StoreResult::OtherContent},
      {"a prefix of them", [](const std::string& p) { return p.substr(0, 5000); }, StoreResult::OtherContent},
      {"more bytes", [](const std::string& p) { return p + "x"; }, StoreResult::OtherContent},
  };
  for (const auto& c : cases) {
    // Each case runs through both the file-based and the byte-based call, and they must give the
    // same result.
    for (const bool fromBytes : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (fromBytes ? ", from bytes" : ", from a file"));
      scratch::Folder photos;
      const std::string target = photos / "Jozef.jpg";
      const std::string before = c.before ? c.before(picture) : std::string();
      if (c.before) WriteBytes(target, before);
      const StoreResult result = fromBytes ? StoreNewBytes(picture, target) : StoreNewFile(source, target);
      EXPECT_EQ(result, c.result);
      // An existing target is never changed, whatever the result.
      EXPECT_EQ(ReadBytes(target), c.before ? before : picture);
      EXPECT_EQ(Names(photos.path()), std::set<std::string>{"Jozef.jpg"}) << "a temporary file was left";
    }
  }
}

// A stop asked for in the middle leaves nothing; a picture over itself (picked from the photo folder under
// its own name) is found the same; a missing source raises.
TEST_F(Copy, StoreNewStopsCleanlyAndRaisesForAMissingSource) {
  // The stop function is asked during the copy. It answers true from the fourth question on, so a
  // 1 MiB source is still being copied when it stops. The result is Stopped, and the folder stays
  // empty.
  const std::string source = Source(1024 * 1024);
  scratch::Folder photos;
  int asked = 0;
  EXPECT_EQ(StoreNewFile(source, photos / "Jozef.jpg", [&] { return ++asked > 3; }), StoreResult::Stopped);
  EXPECT_TRUE(Names(photos.path()).empty());

  // With source and target as the same path, the call reports SameContent and leaves the file
  // intact.
  EXPECT_EQ(StoreNewFile(source, source), StoreResult::SameContent);
  EXPECT_EQ(ReadBytes(source), scratch::Pattern(1024 * 1024));

  try {
    StoreNewFile(folder_ / "absent.jpg", photos / "Jozef.jpg");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_TRUE(Names(photos.path()).empty());
}

// A new picture that does not fit leaves nothing behind, not even a partial file.
TEST_F(Copy, StoreNewOnAFullDiskRaisesAndLeavesNothing) {
  scratch::Tmpfs small("64k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  try {
    StoreNewFile(Source(256 * 1024), small / "Jozef.jpg");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  EXPECT_TRUE(Names(small.path()).empty());
}

}  // namespace
