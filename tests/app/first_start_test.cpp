// The first start's demo game: a photo folder that is missing gets a whole copy of the demo; anything
// already of that name is left alone; a failed copy leaves nothing behind.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

#include "app/first_start.h"
#include "data/errors.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(folder)) {
    std::ifstream in(item.path(), std::ios::binary);
    files[item.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

class FirstStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "portrix-first-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    demo_ = work_ / "demo";
    fs::create_directories(demo_);
    Write(demo_ / "Ukážka.pxg", "Šermiar (jpg)\r\n");
    Write(demo_ / "Šermiar.jpg", std::string(70000, 'j'));
    Write(demo_ / "LICENSES.md", "licences");
    Write(demo_ / ".gitattributes", "*.jpg binary");
    // Installed files are read-only to the user at times; the copy must still be the user's to change.
    fs::permissions(demo_ / "Šermiar.jpg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    photos_ = work_ / "hra" / "fotky";
    fs::create_directories(photos_.parent_path());
  }
  void TearDown() override { fs::remove_all(work_); }

  static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // What the folder of the photo folder holds besides it: a temporary folder left over shows here.
  size_t OthersBeside() const {
    size_t count = 0;
    for (const auto& item : fs::directory_iterator(photos_.parent_path())) count += item.path() != photos_;
    return count;
  }

  fs::path work_, demo_, photos_;
};

TEST_F(FirstStartTest, MissingPhotoFolderGetsTheWholeDemoWithoutItsHiddenFiles) {
  EXPECT_TRUE(app::GiveDemo(demo_, photos_));
  std::map<std::string, std::string> expected = Contents(demo_);
  expected.erase(".gitattributes");
  EXPECT_EQ(Contents(photos_), expected);
  EXPECT_EQ(OthersBeside(), 0u);
  EXPECT_NE(fs::status(photos_ / "Šermiar.jpg").permissions() & fs::perms::owner_write, fs::perms::none);
  // The next start finds the folder and copies nothing over the user's changes.
  Write(photos_ / "Ukážka.pxg", "changed");
  EXPECT_FALSE(app::GiveDemo(demo_, photos_));
  EXPECT_EQ(Contents(photos_)["Ukážka.pxg"], "changed");
}

// Anything of the photo folder's name is the user's, even an empty folder or a link to nowhere.
TEST_F(FirstStartTest, AnythingOfThatNameIsLeftAlone) {
  struct Row {
    const char* what;
    void (*make)(const fs::path&);
  };
  for (const Row& row : {
           Row{"an empty folder", [](const fs::path& p) { fs::create_directory(p); }},
           Row{"a file", [](const fs::path& p) { Write(p, "x"); }},
           Row{"a broken link", [](const fs::path& p) { fs::create_symlink("nikde", p); }},
       }) {
    SCOPED_TRACE(row.what);
    fs::remove_all(photos_);
    row.make(photos_);
    const fs::file_type before = fs::symlink_status(photos_).type();
    EXPECT_FALSE(app::GiveDemo(demo_, photos_));
    EXPECT_EQ(fs::symlink_status(photos_).type(), before);
    if (before == fs::file_type::directory) {
      EXPECT_TRUE(fs::is_empty(photos_));
    }
    EXPECT_EQ(OthersBeside(), 0u);
  }
}

TEST_F(FirstStartTest, WithoutADemoNothingIsMade) {
  EXPECT_FALSE(app::GiveDemo(work_ / "nie je", photos_));
  EXPECT_FALSE(fs::exists(fs::symlink_status(photos_)));
}

TEST_F(FirstStartTest, FailedCopyIsToldAndLeavesNothing) {
  const fs::path nowhere = work_ / "chýba" / "fotky";
  EXPECT_THROW(app::GiveDemo(demo_, nowhere), IoError);
  EXPECT_FALSE(fs::exists(nowhere.parent_path()));
  // A link in the demo that loops: the half-made copy goes and no photo folder appears.
  fs::create_symlink("slučka", demo_ / "slučka");
  EXPECT_THROW(app::GiveDemo(demo_, photos_), IoError);
  EXPECT_FALSE(fs::exists(fs::symlink_status(photos_)));
  EXPECT_EQ(OthersBeside(), 0u);
}

TEST(DemoFolder, LiesWhereDebianKeepsTheGamesData) {
  EXPECT_EQ(app::DemoFolderBeside(QStringLiteral("/usr/games")), fs::path("/usr/share/games/portrix/demo"));
  EXPECT_EQ(app::DemoFolderBeside(QStringLiteral("/opt/rozbalené/usr/games")),
            fs::path("/opt/rozbalené/usr/share/games/portrix/demo"));
}

}  // namespace
