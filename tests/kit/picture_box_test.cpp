// PictureBox: where the picture lands, what is cut, what a failed load leaves, and how a grown area
// gets its larger part.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/picture_box.h"
#include "picture/loader.h"
#include "picture/preparer.h"
#include "tests/support/modal_driver.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/photo_writer.h"

namespace {

const QColor kBackground(0, 128, 0);

// Every pixel's colour tells its place, so a wrong offset or a scaled picture shows.
QImage Coded(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(40 + 10 * x, 40 + 10 * y, 200));
  }
  return image;
}

// The box at (10, 10) on a parent that paints kBackground; Shot() grabs the parent, so that what the
// box leaves around the picture is seen as the user sees it.
class PictureBoxOnParent : public ::testing::Test {
protected:
  void SetUp() override {
    parent_.resize(100, 80);
    QPalette palette;
    palette.setColor(QPalette::Window, kBackground);
    parent_.setPalette(palette);
    parent_.setAutoFillBackground(true);
    box_->move(10, 10);
  }
  // The colour at a point of the box, in the box's own coordinates.
  QColor At(const QImage& shot, int x, int y) const { return shot.pixelColor(10 + x, 10 + y); }
  QImage Shot() { return parent_.grab().toImage(); }

  QWidget parent_;
  kit::PictureBox* box_ = new kit::PictureBox(&parent_);
};

// A smaller picture must sit in the middle at its own size, the parent's colour around it.
TEST_F(PictureBoxOnParent, SmallerPictureIsCentredUnscaled) {
  box_->resize(41, 30);
  box_->SetPicture(Coded(10, 6));
  EXPECT_EQ(box_->sizeHint(), QSize(10, 6));
  const QImage shot = Shot();
  // left = (41 - 10) / 2 = 15, top = (30 - 6) / 2 = 12
  EXPECT_EQ(At(shot, 15, 12), QColor(40, 40, 200));
  EXPECT_EQ(At(shot, 24, 17), QColor(130, 90, 200));
  EXPECT_EQ(At(shot, 14, 12), kBackground);
  EXPECT_EQ(At(shot, 15, 11), kBackground);
  EXPECT_EQ(At(shot, 25, 17), kBackground);
  EXPECT_EQ(At(shot, 24, 18), kBackground);
  EXPECT_EQ(At(shot, 0, 0), kBackground);
}

// A larger picture shows its middle, cut on every side, with the odd pixel cut on the right and bottom.
TEST_F(PictureBoxOnParent, LargerPictureShowsItsMiddle) {
  box_->resize(5, 3);
  box_->SetPicture(Coded(10, 8));
  const QImage shot = Shot();
  // left = (5 - 10) / 2 = -2, top = (3 - 8) / 2 = -2, truncated toward zero
  EXPECT_EQ(At(shot, 0, 0), QColor(60, 60, 200));
  EXPECT_EQ(At(shot, 4, 2), QColor(100, 80, 200));
  EXPECT_EQ(At(shot, 5, 2), kBackground);  // nothing drawn outside the box
  EXPECT_EQ(At(shot, 4, 3), kBackground);
}

// Clearing must leave nothing of the old picture on screen.
TEST_F(PictureBoxOnParent, ClearedBoxShowsTheParent) {
  box_->resize(20, 20);
  box_->SetPicture(Coded(20, 20));
  box_->Clear();
  EXPECT_FALSE(box_->HasPicture());
  EXPECT_EQ(At(Shot(), 10, 10), kBackground);
}

// A failed load must throw and leave the previous picture shown, as the editor's preview relies on.
TEST_F(PictureBoxOnParent, FailedLoadKeepsThePreviousPicture) {
  QTemporaryDir dir;
  const QString damaged = dir.filePath("damaged.png");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x89PNG\r\n\x1a\n but nothing more");
  file.close();

  box_->resize(10, 8);
  box_->SetPicture(Coded(10, 8));
  for (const QString& path : {dir.filePath("absent.jpg"), dir.filePath("photo.gif"), damaged}) {
    EXPECT_THROW(box_->LoadFromFile(path), picture::PictureError) << path.toStdString();
    EXPECT_EQ(box_->Picture(), Coded(10, 8));
    EXPECT_EQ(At(Shot(), 3, 2), QColor(70, 60, 200));
  }

  const QString good = dir.filePath("good.png");
  ASSERT_TRUE(Coded(4, 4).save(good));
  box_->LoadFromFile(good);
  EXPECT_EQ(box_->Picture().size(), QSize(4, 4));
}

// Fine detail everywhere, so a part taken one pixel off shows.
QImage Detailed(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * 3 ^ y * 5) & 255, (x + 2 * y) & 255));
  return image;
}

// Waits, with a deadline, until the box keeps `wanted`; every kept part on the way must be one of
// `allowed` (the part shown before), so that a part of a size or picture gone meanwhile shows as a fault.
::testing::AssertionResult KeepsInTime(const kit::PictureBox& box, const QImage& wanted,
                                       const std::vector<QImage>& allowed) {
  QDeadlineTimer deadline(10000);
  while (box.Picture() != wanted) {
    if (std::find(allowed.begin(), allowed.end(), box.Picture()) == allowed.end()) {
      return ::testing::AssertionFailure() << "kept a part of " << box.Picture().width() << " x "
                                           << box.Picture().height() << " on the way";
    }
    if (deadline.hasExpired()) return ::testing::AssertionFailure() << "the part never came";
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return ::testing::AssertionSuccess();
}

// A shown box on a shown parent (a hidden control hears of its new size only when it shows), with a
// PNG and a turned JPEG larger than its areas.
class GrowingBox : public ::testing::Test {
protected:
  void SetUp() override {
    png_ = dir_.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(Detailed(200, 100).save(png_));
    jpeg_ = dir_.filePath(QStringLiteral("photo.jpg"));
    QFile jpeg(jpeg_);
    ASSERT_TRUE(jpeg.open(QIODevice::WriteOnly));
    jpeg.write(JpegWithOrientation(EncodeJpeg(Detailed(301, 203), JpegColour::Rgb, 90), 6));  // 203 x 301 turned
    jpeg.close();
    parent_.resize(400, 400);
    parent_.show();
    box_->show();
  }

  // The part of the whole picture in the file that an area of that size shows.
  static QImage PartOf(const QString& file, QSize area) {
    const QImage whole = picture::LoadPicture(file);
    return whole.copy(picture::VisiblePart(whole.size(), area));
  }

  // Lets every decode that the box started end and be delivered: the worker takes its tasks in turn, so
  // a preparation taken after them waits for them.
  void Settle(const std::vector<QImage>& allowed) {
    for (int round = 0; round < 4; ++round) {
      preparer_.Prepare(png_, {1, 1});
      preparer_.Take(png_, {1, 1});
      QCoreApplication::processEvents();
      ASSERT_NE(std::find(allowed.begin(), allowed.end(), box_->Picture()), allowed.end())
          << "kept a part of " << box_->Picture().width() << " x " << box_->Picture().height();
    }
  }

  QTemporaryDir dir_;
  QString png_, jpeg_;
  QWidget parent_;
  kit::PictureBox* box_ = new kit::PictureBox(&parent_);
  picture::PicturePreparer preparer_;
};

// A control that grows (the player panel goes) keeps the part it shows on screen, at its place, until
// the part of its new size is decoded on the worker; then it shows all that the area has room for. One
// that shrinks lets go of what it no longer shows at once.
TEST_F(GrowingBox, OldPartStaysShownUntilTheNewOneArrives) {
  for (const QString& file : {png_, jpeg_}) {
    SCOPED_TRACE(file.toStdString());
    const QImage whole = picture::LoadPicture(file);
    box_->resize(50, 40);
    box_->LoadFromFile(file);
    const QImage old = box_->Picture();
    ASSERT_EQ(old, PartOf(file, {50, 40}));
    EXPECT_EQ(box_->sizeHint(), whole.size());

    // Whoever shows the same pixels elsewhere (the host's console) hears when the grown part comes.
    QSignalSpy changed(box_, &kit::PictureBox::PictureChanged);
    box_->resize(150, 90);
    EXPECT_EQ(box_->Picture(), old);
    EXPECT_EQ(changed.count(), 0);
    const QPoint place((150 - whole.width()) / 2, (90 - whole.height()) / 2);
    const QRect oldRect(place + picture::VisiblePart(whole.size(), {50, 40}).topLeft(), old.size());
    EXPECT_EQ(box_->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(oldRect), old);

    const QImage grown = PartOf(file, {150, 90});
    EXPECT_TRUE(KeepsInTime(*box_, grown, {old}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box_->grab().toImage().convertToFormat(QImage::Format_RGB32), grown);

    box_->resize(30, 20);
    EXPECT_EQ(box_->Picture(), PartOf(file, {30, 20}));
  }
}

// Only the part of the present size and picture may show: of a burst of resizes the last one, nothing
// of a picture replaced meanwhile, nothing larger after shrinking back.
TEST_F(GrowingBox, PartsOfAGoneSizeOrPictureAreDropped) {
  box_->SetPreparer(&preparer_);
  box_->resize(50, 40);
  box_->LoadFromFile(jpeg_);
  const QImage small = box_->Picture();
  {
    SCOPED_TRACE("a burst of resizes");
    for (const QSize size : {QSize(80, 50), QSize(100, 60), QSize(120, 70), QSize(150, 90)}) {
      box_->resize(size);
      QCoreApplication::processEvents();
    }
    const QImage last = PartOf(jpeg_, {150, 90});
    Settle({small, last});
    // On a busy machine the last part may still be on its way after the settling rounds.
    EXPECT_TRUE(KeepsInTime(*box_, last, {small}));
  }
  {
    SCOPED_TRACE("another picture loaded while the grown part is read");
    box_->resize(50, 40);
    box_->LoadFromFile(jpeg_);
    box_->resize(150, 90);
    box_->LoadFromFile(png_);
    const QImage other = PartOf(png_, {150, 90});
    Settle({other});
  }
  {
    SCOPED_TRACE("shrunk back before the grown part came");
    box_->resize(50, 40);
    box_->LoadFromFile(jpeg_);
    box_->resize(150, 90);
    box_->resize(50, 40);
    Settle({small});
  }
}

// A picture that fails to read when its area grows keeps the part shown, with no message in the middle
// of play; the error is told when the picture is loaded again.
TEST_F(GrowingBox, FailedReadKeepsTheShownPartQuietly) {
  box_->SetPreparer(&preparer_);
  const QString file = dir_.filePath(QStringLiteral("changing.png"));
  ASSERT_TRUE(Detailed(200, 100).save(file));
  box_->resize(50, 40);
  box_->LoadFromFile(file);
  const QImage old = box_->Picture();
  QFile damaged(file);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("\x89PNG\r\n\x1a\n but nothing more");
  damaged.close();

  testing_support::ModalDriver noDialog;
  box_->resize(150, 90);
  Settle({old});
  noDialog.ExpectAllAnswered();
  EXPECT_THROW(box_->LoadFromFile(file), picture::PictureError);
}

// A box that goes while its part is decoded, on a preparer of its own or a shared one, must neither
// crash nor be reached by the late part.
TEST_F(GrowingBox, GoesWhileItsPartIsRead) {
  for (const bool shared : {false, true}) {
    auto* box = new kit::PictureBox(&parent_);
    if (shared) box->SetPreparer(&preparer_);
    box->show();
    box->resize(50, 40);
    box->LoadFromFile(jpeg_);
    box->resize(150, 90);
    delete box;
    Settle({box_->Picture()});
  }
}

}  // namespace
