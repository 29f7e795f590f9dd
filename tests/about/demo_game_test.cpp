// The demo game under demo/: it opens, lists every picture there, and every picture loads.
#include <QImage>
#include <QSize>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

#include "data/game_file.h"
#include "picture/loader.h"
#include "kit/text.h"

namespace {

const std::filesystem::path kDemo = PORTRIX_DEMO_FOLDER;
const std::filesystem::path kGame = kDemo / "Ukážka.pxg";

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture area of scoring play on a 1366 x 768 screen: the smallest screen the demo game suits.
const QSize kSmallestRoom(1366 - 185, 768 - 20);

// Guards against a demo game that names a missing picture or one the program cannot load, against a
// picture put into demo/ but left out of the game, and against one that shows only its middle on a
// 1366 x 768 screen.
TEST(DemoGame, EveryPictureIsInTheGameAndLoads) {
  const std::vector<std::string> entries = ReadGameFile(kGame.string());
  std::set<std::string> listed;
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry);
    const std::string file = EntryFileName(entry);
    listed.insert(file);
    try {
      const QImage picture = picture::LoadPicture(kit::ToQ((kDemo / file).string()));
      EXPECT_GT(picture.width(), 0);
      EXPECT_LE(picture.width(), kSmallestRoom.width());
      EXPECT_LE(picture.height(), kSmallestRoom.height());
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  int pictures = 0;
  for (const auto& item : std::filesystem::directory_iterator(kDemo)) {
    const std::string name = item.path().filename().string();
    if (name == kGame.filename().string() || name == "LICENSES.md" || name.starts_with('.')) continue;
    ++pictures;
    EXPECT_TRUE(listed.count(name)) << name << " is not in the demo game";
  }
  EXPECT_EQ(listed.size(), entries.size()) << "an entry is listed twice";
  EXPECT_GT(pictures, 0);
}

// Guards against a demo game saved by hand in another encoding or with other line ends than the
// program itself writes (Windows-1250, CR LF).
TEST(DemoGame, IsWrittenAsTheProgramWritesGames) {
  const QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const std::string rewritten = kit::ToStd(scratch.filePath(QStringLiteral("Ukážka.pxg")));
  WriteGameFile(rewritten, ReadGameFile(kGame.string()));
  EXPECT_EQ(Bytes(kGame), Bytes(rewritten));
}

}  // namespace
