/*
 * Gives each test a fresh temporary working folder and its own game journal, starts the program
 * there, and undoes both in reverse order. Helpers write game files and pictures into the photo
 * folder.
 */
#include "tests/support/program.h"

#include <QFile>
#include <QImage>
#include <fstream>

#include "app/startup.h"
#include "data/game_file.h"
#include "kit/text.h"
#include <QTest>

namespace testing_support {

void ProgramTest::SetUp() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "portrix-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; on failure ASSERT_NE ends SetUp before the program
  // starts.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  work_ = pattern;
  std::filesystem::current_path(work_);
  // A journal of games for each test: a test sees only the games it played.
  qputenv("XDG_DATA_HOME", QFile::encodeName(kit::ToQ((work_ / "data").string())));
  // XDG_DATA_HOME is set before Start, so Start already runs with this test's folder.
  app::Start();
}

void ProgramTest::TearDown() {
  // Stops the program before its folder is deleted; errors from remove_all are ignored so teardown
  // never throws.
  app::Stop();
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(work_, ignored);
}

std::filesystem::path ProgramTest::Photos() const {
  std::filesystem::path photos(PhotoFolder);
  std::filesystem::create_directories(photos);
  return photos;
}

QString ProgramTest::WriteGame(const QString& name, const QStringList& entries) {
  const std::filesystem::path path = Photos() / (kit::ToStd(name) + ".pxg");
  std::ofstream out(path, std::ios::binary);
  // Every entry, the last one too, ends with CRLF.
  for (const QString& entry : entries) out << kit::ToStd(entry) << "\r\n";
  return kit::ToQ(path.string());
}

QString ProgramTest::WritePicture(const QString& fileName, int width, int height, QColor color) {
  const std::filesystem::path path = Photos() / kit::ToStd(fileName);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  const QString suffix = QString::fromStdString(path.extension().string()).mid(1).toLower();
  // photo.JPEG gives jpg; other suffixes pass through lowercased, so x.PNG gives png.
  const QByteArray format = suffix == QStringLiteral("jpeg") ? QByteArray("jpg") : suffix.toLatin1();
  EXPECT_TRUE(image.save(kit::ToQ(path.string()), format.constData())) << path;
  return kit::ToQ(path.string());
}

void Wait(int ms) { QTest::qWait(ms); }

}  // namespace testing_support
