// The next picture prepared on a worker thread: taken when it is for the same file and area and the file
// is unchanged, read again otherwise, and its failure told only when it is taken.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>

#include "picture/loader.h"
#include "picture/preparer.h"

namespace {

class Preparer : public ::testing::Test {
protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // A picture of one colour, so which version of a file was read shows.
  QString Save(const char* name, QColor colour, QSize size = {40, 30}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(Path(name)));
    return Path(name);
  }
  // Rewrites the file in place with a picture of another colour and gives it back its time: a change
  // that only the content tells. A BMP's size in bytes does not depend on its colours.
  void RepaintKeepingTime(const QString& path, QColor colour) {
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QImage image(QImage(path).size(), QImage::Format_RGB32);
    image.fill(colour);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(image.save(&file, "BMP"));
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  }
  static QColor ColourOf(const picture::VisiblePicture& picture) { return picture.pixels.pixelColor(0, 0); }

  QTemporaryDir dir_;
  picture::PicturePreparer preparer_;
};

// The prepared picture must be the one shown, and not be read again: the content changed behind an
// unchanged size and time proves which one was taken.
TEST_F(Preparer, TakesWhatWasPreparedForTheSameFileAndArea) {
  const QString path = Save("jana.bmp", Qt::red);
  preparer_.Prepare(path, {20, 20});
  QThread::msleep(200);  // ready long before its turn, as after a round in front of the class
  RepaintKeepingTime(path, Qt::blue);
  const picture::VisiblePicture taken = preparer_.Take(path, {20, 20});
  EXPECT_EQ(ColourOf(taken), QColor(Qt::red));
  EXPECT_EQ(taken.pixels.size(), QSize(20, 20));
  EXPECT_EQ(taken.fullSize, QSize(40, 30));
  // Taken once: the next Take of it reads the file.
  EXPECT_EQ(ColourOf(preparer_.Take(path, {20, 20})), QColor(Qt::blue));
}

// A preparation must never show a stale or wrong picture: another file, another area, or a file written
// or replaced since is read now.
TEST_F(Preparer, ReadsAgainWhatDoesNotMatch) {
  const QString jana = Save("jana.bmp", Qt::red);
  const QString eva = Save("eva.bmp", Qt::green);

  preparer_.Prepare(jana, {20, 20});
  EXPECT_EQ(ColourOf(preparer_.Take(eva, {20, 20})), QColor(Qt::green));

  preparer_.Prepare(jana, {20, 20});
  EXPECT_EQ(preparer_.Take(jana, {30, 30}).pixels.size(), QSize(30, 30));

  preparer_.Prepare(jana, {20, 20});
  QThread::msleep(200);
  Save("jana.bmp", Qt::yellow, {40, 31});  // written again: another size
  EXPECT_EQ(ColourOf(preparer_.Take(jana, {20, 20})), QColor(Qt::yellow));

  preparer_.Prepare(jana, {20, 20});
  QThread::msleep(200);
  const QString other = Save("other.bmp", Qt::cyan, {40, 31});
  ASSERT_TRUE(QFile::remove(jana));
  ASSERT_TRUE(QFile::rename(other, jana));  // replaced by another file
  EXPECT_EQ(ColourOf(preparer_.Take(jana, {20, 20})), QColor(Qt::cyan));
}

// A picture that cannot be loaded must fail when its turn comes, with the loader's own message; one
// missing while it was prepared and there when its turn comes is loaded.
TEST_F(Preparer, TellsAFailureWhenThePictureIsTaken) {
  const QString damaged = Path("damaged.png");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x89PNG\r\n\x1a\n and nothing more");
  file.close();
  std::string expected;
  try {
    picture::LoadVisiblePicture(damaged, {20, 20});
  } catch (const picture::PictureError& error) {
    expected = error.what();
  }
  ASSERT_FALSE(expected.empty());

  preparer_.Prepare(damaged, {20, 20});
  QThread::msleep(200);
  try {
    preparer_.Take(damaged, {20, 20});
    ADD_FAILURE() << "no error";
  } catch (const picture::PictureError& error) {
    EXPECT_EQ(error.what(), expected);
  }

  const QString late = Path("late.bmp");
  preparer_.Prepare(late, {20, 20});
  QThread::msleep(200);
  Save("late.bmp", Qt::magenta);
  EXPECT_EQ(ColourOf(preparer_.Take(late, {20, 20})), QColor(Qt::magenta));
}

}  // namespace
