// Metafiles that drawing programs made from the SVGs in fixtures/ (make_fixtures.sh), drawn by the player and
// held against the same SVGs drawn by librsvg.
//
// How the sizes meet: a metafile's own size is its frame (EMF) or its placeable box (WMF) at 96 dpi, and
// librsvg draws an SVG at 96 dpi, so one SVG pixel is one picture pixel. Inkscape's files start at the
// page's corner; their frame is rounded to whole pixels and may run a pixel past the page (drawing.emf is
// 200 x 151 for a page of 200 x 150), so those compare over the page, and the pixels past it must be empty.
// LibreOffice's files show the page inside a margin of a fraction of a pixel over 9; make_fixtures.sh draws
// their reference moved by that margin onto the metafile's own pixels, so those compare whole.
#include <QFile>
#include <QImage>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "picture/loader.h"

namespace {

const QString kFixtures = QStringLiteral(PORTRIX_METAFILE_FIXTURES);

QByteArray Read(const QString& name) {
  QFile file(kFixtures + "/" + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

QImage Draw(const QString& name) {
  return picture::DecodePicture(Read(name), name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int Difference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                   std::abs(qAlpha(a) - qAlpha(b))});
}

// Guards against shapes and text drawn with jagged edges, in the wrong place or at the wrong size: fewer than
// 1% of the pixels may differ by more than 64 in a channel (premultiplied, so that clear pixels compare equal).
TEST(MetafileDrawings, CloseToLibrsvg) {
  const struct {
    const char* metafile;
    const char* reference;
  } cases[] = {
      {"drawing.emf", "drawing.png"},
      {"drawing.wmf", "drawing.png"},
      {"office.emf", "office.png"},
      {"office.wmf", "office.png"},
  };
  for (const auto& c : cases) {
    const QImage ours = Draw(c.metafile);
    const QImage reference =
        QImage(kFixtures + "/" + c.reference).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(reference.isNull()) << c.reference;
    ASSERT_LE(std::abs(ours.width() - reference.width()), 1) << c.metafile;
    ASSERT_LE(std::abs(ours.height() - reference.height()), 1) << c.metafile;
    int differing = 0, compared = 0, pastPage = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        if (x >= reference.width() || y >= reference.height()) {
          pastPage += qAlpha(ours.pixel(x, y)) != 0;
          continue;
        }
        ++compared;
        differing += Difference(ours.pixel(x, y), reference.pixel(x, y)) > 64;
      }
    }
    EXPECT_LT(differing, compared / 100) << c.metafile << ": " << differing << " of " << compared << " pixels";
    EXPECT_EQ(pastPage, 0) << c.metafile;
  }
}

// Guards against an office program's photo drawn with width and height swapped, upside down or squeezed, and
// against the edges of its page left undrawn. The photo's dark block lies at (190, 120)-(224, 144) of the
// page, at (180.3, 110.3)-(214.3, 134.3) of the picture; the page's background covers every edge pixel.
TEST(MetafileDrawings, OfficePhotoAndEdges) {
  for (const char* name : {"office.emf", "office.wmf"}) {
    const QImage image = Draw(name);
    ASSERT_EQ(image.size(), QSize(281, 181)) << name;
    int uncovered = 0;
    for (int x = 0; x < image.width(); ++x) {
      uncovered += qAlpha(image.pixel(x, 0)) != 255;
      uncovered += qAlpha(image.pixel(x, image.height() - 1)) != 255;
    }
    for (int y = 0; y < image.height(); ++y) {
      uncovered += qAlpha(image.pixel(0, y)) != 255;
      uncovered += qAlpha(image.pixel(image.width() - 1, y)) != 255;
    }
    EXPECT_EQ(uncovered, 0) << name;

    auto dark = [&](int x, int y) { return qRed(image.pixel(x, y)) < 60 && qGreen(image.pixel(x, y)) < 60; };
    // The block's extent along one row and one column through its middle.
    int left = 197, right = 197, top = 122, bottom = 122;
    while (left > 0 && dark(left - 1, 122)) --left;
    while (right + 1 < image.width() && dark(right + 1, 122)) ++right;
    while (top > 0 && dark(197, top - 1)) --top;
    while (bottom + 1 < image.height() && dark(197, bottom + 1)) ++bottom;
    ASSERT_TRUE(dark(197, 122)) << name;
    EXPECT_NEAR(left, 180, 1) << name;
    EXPECT_NEAR(right, 214, 1) << name;
    EXPECT_NEAR(top, 110, 1) << name;
    EXPECT_NEAR(bottom, 134, 1) << name;
  }
}

// A fuzzer's file: shapes that reach a billion pixels past the picture, and a dashed pen a million
// pixels wide, kept Qt's smoothing rasterizer busy for minutes before its damaged record 20 was reached.
// It now comes to that record at once (the test's time limit is the guard).
TEST(MetafileDrawings, FarReachingShapesFinish) {
  EXPECT_THAT([] { Draw("far_reaching.emf"); },
              ::testing::ThrowsMessage<picture::PictureError>(::testing::HasSubstr("damaged (record 20)")));
}

}  // namespace
