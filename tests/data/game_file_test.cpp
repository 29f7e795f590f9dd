/*
 * Tests the game-file layer: where the photo folder lies, how game names and entries become file
 * names, and how a list of entries is written to disk and read back. A write goes out as
 * Windows-1250 with CR LF after every entry, but the whole file is UTF-8 when a character has no
 * byte or its bytes would be misread. A read chooses one encoding for the whole file. One fixture
 * moves the working directory into a scratch folder and back; another builds paths inside a
 * scratch folder. Many tests also check that a failed write leaves the old file and no extra
 * names.
 */
#include "data/game_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/errors.h"
#include "tests/data/scratch.h"

namespace {

using scratch::Names;
using scratch::ReadBytes;
using scratch::WriteBytes;
using Entries = std::vector<std::string>;

// SetPhotoFolder depends on the working directory, so each test runs inside a fresh scratch
// folder. TearDown restores the previous directory so later tests are not affected.
class InWorkingFolder : public testing::Test {
protected:
  void SetUp() override {
    // Saved before the switch, because a test may move elsewhere, for example to "/".
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  scratch::Folder folder_;
  std::filesystem::path old_;
};

// At the root the result must be "/fotky", not "//fotky".
TEST_F(InWorkingFolder, PhotoFolderIsFotkyInTheWorkingDirectory) {
  SetPhotoFolder();
  EXPECT_EQ(PhotoFolder, std::filesystem::current_path().string() + "/fotky");
  std::filesystem::current_path("/");
  SetPhotoFolder();
  EXPECT_EQ(PhotoFolder, "/fotky");
}

// The NUL case is built with an explicit length, since a C string would end at the NUL. Dots mixed
// with other characters, spaces, a backslash and an empty part all pass.
TEST(CheckFileNamePart, RejectsNamesThatLeaveTheFolder) {
  for (const std::string& bad : {std::string("a/b"), std::string("/"), std::string("../x"), std::string("."),
                                 std::string(".."), std::string("a\0b", 3)}) {
    EXPECT_THROW(CheckFileNamePart(bad), IoError) << bad;
  }
  for (const char* good : {"", "...", "..a", "a.b", " .. ", "Trieda 4.A", "a\\b", "Mária"}) {
    EXPECT_NO_THROW(CheckFileNamePart(good)) << good;
  }
}

struct PathCase {
  std::string game, file;
};

TEST(GameFilePath, RemovesQuestionMarksOnly) {
  // PhotoFolder is global state. Setting it here makes the expected paths independent of the
  // working directory.
  PhotoFolder = "/hry/fotky";
  const PathCase cases[] = {
      {"Trieda 4.A?", "/hry/fotky/Trieda 4.A.pxg"},
      {"?", "/hry/fotky/.pxg"},
      {"", "/hry/fotky/.pxg"},
      {" Jozef* | ", "/hry/fotky/ Jozef* | .pxg"},  // untrimmed, other characters stay
  };
  for (const auto& c : cases) EXPECT_EQ(GameFilePath(c.game), c.file) << c.game;
}

// A game name must never place the game file outside the photo folder.
TEST(GameFilePath, RefusesNamesThatLeaveThePhotoFolder) {
  PhotoFolder = "/hry/fotky";
  // The check must come after "?" is removed: ".?." and "?..?" both become "..", which is refused
  // with the filename message.
  for (const std::string& name : {std::string("../Trieda"), std::string("a/b"), std::string(".?."),
                                  std::string("?..?"), std::string("x\0y", 3)}) {
    try {
      GameFilePath(name);
      ADD_FAILURE() << name << ": no error";
    } catch (const IoError& e) {
      EXPECT_STREQ(e.what(), "Invalid filename") << name;
    }
  }
}

struct EntryCase {
  std::string name, picked, entry, file;
};

// With the entry's own "(", the name of 254 "(" gives a count of 255. That is still below the
// 8-bit wrap that EntryFileName's count has, so the split works.
TEST(Entry, MakeEntryAndEntryFileNameFitTogether) {
  const EntryCase cases[] = {
      {"Jozef Novák", "/foto/IMG_0012.JPG", "Jozef Novák (JPG)", "Jozef Novák.JPG"},
      {"Mária Kováčová", "/foto/maria.jpeg", "Mária Kováčová (jpeg)", "Mária Kováčová.jpeg"},
      {" Jozef ", "a.jpg", " Jozef  (jpg)", " Jozef .jpg"},
      {"Jozef (ml.) Novák", "a.jpg", "Jozef (ml.) Novák (jpg)", "Jozef (ml.) Novák.jpg"},
      {"", "a.png", " (png)", ".png"},
      {"Kubo", "/foto/bez_pripony", "Kubo ()", "Kubo."},
      {std::string(254, '('), "a.jpg", std::string(254, '(') + " (jpg)", std::string(254, '(') + ".jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeEntry(c.name, c.picked), c.entry);
    EXPECT_EQ(EntryFileName(c.entry), c.file) << c.entry.substr(0, 40);
  }
}

// The split depends on how many "(" the entry holds, and that count wraps at 256. So "Jo" plus 255
// "(" plus the entry's own makes 256, which counts as zero, and one more "(" counts as one.
TEST(Entry, EntryFileNameOfOddEntries) {
  const PathCase cases[] = {
      {"abc", ".ab"},  // no "(": empty name, the entry less its last character as extension
      {"", "."},
      {"ťuť", ".ťu"},  // the last character is dropped whole, not one byte of it
      {"Ďuro (jpg", "Ďuro.jp"},
      {"(jpg)", ".jpg"},
      // 256 "(" count as none: no name, and the piece before the first "(" less a character.
      {"Jo" + std::string(255, '(') + " (jpg)", ".J"},
      {"Jo" + std::string(256, '(') + " (jpg)", "J."},  // 257 count as one: split at the first
  };
  for (const auto& c : cases) EXPECT_EQ(EntryFileName(c.game), c.file) << c.game.substr(0, 40);
}

// Each test gets its own scratch folder. Path builds a full path inside it and defaults to the
// game name most tests use.
class GameFile : public testing::Test {
protected:
  std::string Path(const std::string& name = "Trieda 4.A.pxg") const { return folder_ / name; }
  scratch::Folder folder_;
};

// 17 + 2 + 21 + 2 = 42 bytes. Each accented letter takes one byte (á is E1, č is E8), and the last
// entry also ends with CR LF.
TEST_F(GameFile, WorkedExampleIs42BytesOfWindows1250) {
  WriteGameFile(Path(), {"Jozef Novák (JPG)", "Mária Kováčová (jpeg)"});
  const std::string bytes = ReadBytes(Path());
  EXPECT_EQ(bytes.size(), 42u);
  EXPECT_EQ(bytes, "Jozef Nov\xE1k (JPG)\r\nM\xE1ria Kov\xE1\xE8ov\xE1 (jpeg)\r\n");
}

// No entries write zero bytes, not a lone line end. An empty file reads back as no entries.
TEST_F(GameFile, NoEntriesGiveAnEmptyFile) {
  WriteGameFile(Path(), {});
  EXPECT_EQ(ReadBytes(Path()), "");
  EXPECT_EQ(ReadGameFile(Path()), Entries{});
}

// One character outside the code page must not be lost: the whole file goes out as UTF-8.
TEST_F(GameFile, WritesUtf8WhenACharacterLacksAWindows1250Byte) {
  // ñ and 😀 have no Windows-1250 byte. So every line is UTF-8, including "Ján Novák", which would
  // fit the code page.
  const Entries entries = {"Ján Novák (jpg)", "Señor Ďurčo (png)", "Ľudo 😀 (jpg)"};
  WriteGameFile(Path(), entries);
  EXPECT_EQ(ReadBytes(Path()), "Ján Novák (jpg)\r\nSeñor Ďurčo (png)\r\nĽudo 😀 (jpg)\r\n");
  EXPECT_EQ(ReadGameFile(Path()), entries);
}

// Windows-1250 bytes that happen to be valid UTF-8 ("RÚŽENA" is 52 DA 8E ...) would read back as
// other letters: such a game goes out as UTF-8.
TEST_F(GameFile, CapitalsWhoseWindows1250BytesLookLikeUtf8AreWrittenAsUtf8) {
  // The same path is written twice, so the second set also checks that a rewrite replaces the
  // first.
  for (const Entries& entries : {Entries{"RÚŽENA (jpg)"}, Entries{"ŠÍŠA (JPG)", "ČŤ (png)"}}) {
    WriteGameFile(Path(), entries);
    EXPECT_EQ(ReadGameFile(Path()), entries);
  }
}

TEST_F(GameFile, SlovakTextRoundTripsThroughWindows1250) {
  const Entries entries = {"áäčďéíĺľňóôŕšťúýž (jpg)", "ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ (JPG)", "", "  ", "„Ježo“ – € (bmp)"};
  WriteGameFile(Path(), entries);
  const std::string bytes = ReadBytes(Path());
  // The two alphabet lines have 17 letters plus " (jpg)", which is 23 each. The blank entries have
  // 0 and 2 characters, and the quote line has 16. Five CR LF pairs add 2 bytes each.
  EXPECT_EQ(bytes.size(), 23u + 2 + 23 + 2 + 0 + 2 + 2 + 2 + 16 + 2);  // one byte per character
  EXPECT_EQ(ReadGameFile(Path()), entries);
}

struct ReadCase {
  const char* what;
  std::string bytes;
  Entries entries;
};

// Lines end at LF, and a CR is dropped wherever it stands. A final line end adds no empty entry,
// but a CR left after it does. Ctrl-Z at the start of a line, even after CRs, ends the file. The
// bytes before that point decide the encoding. For example, C3 A1 would be UTF-8 á, but the later
// lone E1 makes the file Windows-1250, so C3 A1 reads as Ă and ˇ.
TEST_F(GameFile, ReadsLinesByTheRules) {
  const ReadCase cases[] = {
      {"CR LF and LF end lines", "A\nB\r\nC\r\n", {"A", "B", "C"}},
      {"empty line in between", std::string("A\n\r\nB"), {"A", "", "B"}},
      {"only CR LF", "\r\n", {""}},
      {"empty file", "", {}},
      {"two line ends at the end", "A\r\n\r\n", {"A", ""}},
      {"lone CR dropped", "A\rB\r\n", {"AB"}},
      {"trailing lone CR is a line", "A\n\r", {"A", ""}},
      {"Ctrl-Z at a line start ends the file", "A\r\n\x1A" "B\r\n", {"A"}},
      {"Ctrl-Z alone", "\x1A", {}},
      // Else the entry would start with Ctrl-Z, and saving the game again would lose it and all after it.
      {"Ctrl-Z after CRs at a line start ends the file", "A\r\n\r\r\x1A" "B\r\nC\r\n", {"A"}},
      {"Ctrl-Z inside a line is kept", "A\x1A" "B\r\n", {"A\x1A" "B"}},
      {"Windows-1250 converted", "Jozef Nov\xE1k (JPG)\r\n\x8A\x9D\x8E\r\n", {"Jozef Novák (JPG)", "ŠťŽ"}},
      {"UTF-8 kept", "Jozef Novák (JPG)\r\n", {"Jozef Novák (JPG)"}},
      // One line that is not UTF-8 makes the whole file Windows-1250.
      {"mixed file", "\xC3\xA1\r\n\xE1\r\n", {"Ă\u02C7", "á"}},
      {"bytes after Ctrl-Z do not decide", "Mária\r\n\x1A\xE1", {"Mária"}},
      {"unassigned bytes", "\x81\x83\x88\x90\x98" "\xE1", {"\u0081\u0083\u0088\u0090\u0098á"}},
      {"byte-order mark stays", "\xEF\xBB\xBF" "A\r\n", {"\xEF\xBB\xBF" "A"}},
  };
  for (const auto& c : cases) {
    WriteBytes(Path(), c.bytes);
    EXPECT_EQ(ReadGameFile(Path()), c.entries) << c.what;
  }
}

// Opening the scratch folder itself as a game file must also throw IoError rather than return
// entries.
TEST_F(GameFile, ReadFailuresRaise) {
  try {
    ReadGameFile(Path("none.pxg"));
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_THROW(ReadGameFile(folder_.path()), IoError);
}

// With umask 022, a new file gets mode 0644. After a chmod to 0600, a rewrite keeps 0600, and the
// folder ends up holding only the game file.
TEST_F(GameFile, ReplacingKeepsNoTemporaryFileAndKeepsTheMode) {
  const scratch::Umask mask(022);
  WriteGameFile(Path(), {"A (jpg)", "B (jpg)", "C (jpg)"});
  EXPECT_EQ(scratch::ModeOf(Path()), 0644u);
  ASSERT_EQ(::chmod(Path().c_str(), 0600), 0);
  WriteGameFile(Path(), {"D (jpg)"});
  EXPECT_EQ(ReadBytes(Path()), "D (jpg)\r\n");
  EXPECT_EQ(scratch::ModeOf(Path()), 0600u);
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"Trieda 4.A.pxg"});
}

// An entry with CR or LF would read back as two broken entries: the write is refused before anything
// is written, and an old game stays as it was.
TEST_F(GameFile, EntryWithALineBreakIsRefusedAndNothingIsWritten) {
  // For a new file the folder stays empty, so the check runs before anything is created.
  for (const char* broken : {"Jozef Novák\n (jpg)", "Jozef\r\nNovák (jpg)", "Jozef\rNovák (jpg)"}) {
    SCOPED_TRACE(broken);
    EXPECT_THROW(WriteGameFile(Path("Nova.pxg"), {"A (jpg)", broken}), EntryLineBreakError);
    EXPECT_EQ(Names(folder_.path()), std::set<std::string>{});
  }
  WriteGameFile(Path(), {"A (jpg)"});
  try {
    WriteGameFile(Path(), {"A (jpg)", "B (jpg)", "Jozef\n (jpg)"});
    ADD_FAILURE() << "written";
  } catch (const EntryLineBreakError& error) {
    // The message names the broken entry by its number counted from one: the third entry here.
    EXPECT_STREQ(error.what(), "Položka hry č. 3 obsahuje zalomenie riadku; hra sa neuložila.");
  }
  // The earlier one-entry game is still there, byte for byte.
  EXPECT_EQ(ReadBytes(Path()), "A (jpg)\r\n");
}

// The folder "fotky" does not exist. The write reports "File not found" and creates neither the
// folder nor any file.
TEST_F(GameFile, WriteIntoAMissingFolderRaisesAndCreatesNothing) {
  try {
    WriteGameFile(folder_ / "fotky/Trieda.pxg", {"A (jpg)"});
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_TRUE(Names(folder_.path()).empty());
}

// The game written first in both disk tests, so each can check that it survives.
const Entries kOldGame = {"Jozef Novák (JPG)", "Mária Kováčová (jpeg)"};

// 20000 entries of 18 characters plus CR LF make about 400000 bytes, far above the 64k tmpfs. The
// write must fail with "Disk full" and keep the old bytes and the single name.
TEST(GameFileDisk, FullDiskRaisesDiskFullAndKeepsTheOldFile) {
  scratch::Tmpfs small("64k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string path = small / "Trieda 4.A.pxg";
  WriteGameFile(path, kOldGame);
  const std::string before = ReadBytes(path);
  const Entries huge(20000, "Ľubomír Štúr (jpg)");
  try {
    WriteGameFile(path, huge);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Names(small.path()), std::set<std::string>{"Trieda 4.A.pxg"});
}

// This prefers a tmpfs that is then made read-only. Without one, write permission is taken from a
// scratch folder, and the test skips if access still reports the folder writable.
TEST(GameFileDisk, ReadOnlyFolderRaisesAccessDeniedAndKeepsTheOldFile) {
  scratch::Tmpfs photos("1m");
  scratch::Folder fallback;
  std::string path;
  if (photos.mounted()) {
    path = photos / "Trieda.pxg";
    WriteGameFile(path, kOldGame);
    ASSERT_TRUE(photos.MakeReadOnly());
  } else {
    path = fallback / "Trieda.pxg";
    WriteGameFile(path, kOldGame);
    ASSERT_EQ(::chmod(fallback.path().c_str(), 0555), 0);
    if (::access(fallback.path().c_str(), W_OK) == 0) GTEST_SKIP() << "permission bits are not enforced for this user";
  }
  try {
    WriteGameFile(path, {"Nový (jpg)"});
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  // The old game must still read back whole after the refused write.
  EXPECT_EQ(ReadGameFile(path), kOldGame);
}

}  // namespace
