// PictureBox: where the picture lands, what is cut, and what a failed load leaves.
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "kit/picture_box.h"
#include "picture/loader.h"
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

// A control that grows (the player panel goes) must read the part that now shows, never show the old
// part cut; one that shrinks lets go of what it no longer shows.
TEST(PictureBoxArea, ReadsMoreWhenItGrowsAndKeepsLessWhenItShrinks) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.png"));
  ASSERT_TRUE(Detailed(200, 100).save(path));
  const QString jpegPath = dir.filePath(QStringLiteral("photo.jpg"));
  QFile jpeg(jpegPath);
  ASSERT_TRUE(jpeg.open(QIODevice::WriteOnly));
  jpeg.write(JpegWithOrientation(EncodeJpeg(Detailed(301, 203), JpegColour::Rgb, 90), 6));  // 203 x 301 once turned
  jpeg.close();

  for (const QString& file : {path, jpegPath}) {
    SCOPED_TRACE(file.toStdString());
    const QImage whole = picture::LoadPicture(file);
    QWidget parent;
    parent.resize(400, 400);
    parent.show();  // a hidden control hears of its new size only when it shows
    auto* box = new kit::PictureBox(&parent);
    box->show();
    box->resize(50, 40);
    box->LoadFromFile(file);
    EXPECT_EQ(box->Picture().size(), QSize(50, 40));
    EXPECT_EQ(box->sizeHint(), whole.size());

    box->resize(150, 90);
    EXPECT_EQ(box->Picture(), whole.copy(picture::VisiblePart(whole.size(), {150, 90})));
    EXPECT_EQ(box->grab().toImage().convertToFormat(QImage::Format_RGB32),
              whole.copy(picture::VisiblePart(whole.size(), {150, 90})));

    box->resize(30, 20);
    EXPECT_EQ(box->Picture(), whole.copy(picture::VisiblePart(whole.size(), {30, 20})));
  }
}

}  // namespace
