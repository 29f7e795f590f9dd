// Loading only the part of a picture that the picture area shows: the same pixels as a whole decode
// would put there, for every JPEG coding and orientation.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "picture/loader.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/photo_writer.h"

namespace {

// Fine detail everywhere, so a part taken one pixel off, or smoothed at its edges, differs.
QImage Detailed(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * 3 ^ y * 5) & 255, (x + 2 * y) & 255));
  return image;
}

enum class Coding { Subsampled, Full, Progressive, Grey, Cmyk };

QByteArray Encode(Coding coding, int orientation) {
  const QImage picture = Detailed(301, 203);  // neither side a whole number of 16-pixel blocks
  const JpegColour colour = coding == Coding::Grey ? JpegColour::Grey
                            : coding == Coding::Cmyk ? JpegColour::Cmyk
                                                     : JpegColour::Rgb;
  const QByteArray jpeg = EncodeJpeg(picture, colour, 90, [coding](jpeg_compress_struct& cinfo) {
    if (coding == Coding::Progressive) jpeg_simple_progression(&cinfo);
    if (coding == Coding::Full) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  });
  return orientation == 1 ? jpeg : JpegWithOrientation(jpeg, orientation);
}

struct PartCase {
  const char* name;
  Coding coding;
  int orientation;
};

void PrintTo(const PartCase& c, std::ostream* out) { *out << c.name; }

class VisibleJpeg : public ::testing::TestWithParam<PartCase> {
protected:
  QString Write(const QByteArray& bytes) {
    const QString path = dir_.filePath(QStringLiteral("photo.jpg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
};

// A part decoded on its own must be pixel for pixel what the whole decode shows there: a crop that starts
// off a block boundary, skips rows, or is turned by the orientation must not shift, smooth or mirror.
TEST_P(VisibleJpeg, PartIsWhatTheWholePictureShowsThere) {
  const PartCase& c = GetParam();
  const QString path = Write(Encode(c.coding, c.orientation));
  const QImage whole = picture::LoadPicture(path);
  const QSize turned = c.orientation >= 5 ? QSize(203, 301) : QSize(301, 203);
  ASSERT_EQ(whole.size(), turned);

  const QSize areas[] = {{100, 60}, {13, 200}, {300, 50}, {1, 1}, {302, 17}, {64, 64}};
  for (const QSize area : areas) {
    SCOPED_TRACE(testing::Message() << area.width() << " x " << area.height());
    const picture::VisiblePicture part = picture::LoadVisiblePicture(path, area);
    const QRect shown = picture::VisiblePart(turned, area);
    EXPECT_EQ(part.fullSize, turned);
    EXPECT_EQ(part.origin, shown.topLeft());
    EXPECT_EQ(part.pixels.size(), shown.size());
    EXPECT_TRUE(part.pixels == whole.copy(shown)) << "pixels differ from the whole decode";
  }
}

INSTANTIATE_TEST_SUITE_P(Codings, VisibleJpeg,
                         ::testing::Values(PartCase{"Subsampled", Coding::Subsampled, 1},
                                           PartCase{"FullChroma", Coding::Full, 1},
                                           PartCase{"Progressive", Coding::Progressive, 1},
                                           PartCase{"Grey", Coding::Grey, 1}, PartCase{"Cmyk", Coding::Cmyk, 1},
                                           PartCase{"Mirrored", Coding::Subsampled, 2},
                                           PartCase{"UpsideDown", Coding::Subsampled, 3},
                                           PartCase{"Flipped", Coding::Subsampled, 4},
                                           PartCase{"Transposed", Coding::Subsampled, 5},
                                           PartCase{"TurnedRight", Coding::Progressive, 6},
                                           PartCase{"Transversed", Coding::Subsampled, 7},
                                           PartCase{"TurnedLeft", Coding::Subsampled, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The part that the area shows: centred as the picture control places it, the odd pixel cut on the right
// and bottom, and the whole picture for an area that holds it or has no size.
TEST(VisiblePart, IsTheAreaCentredOnThePicture) {
  struct Case {
    QSize picture, area;
    QRect shown;
  } const cases[] = {
      {{6000, 4000}, {1024, 750}, {2488, 1625, 1024, 750}},
      {{11, 9}, {4, 4}, {3, 2, 4, 4}},  // (4 - 11) / 2 = -3, (4 - 9) / 2 = -2, truncated toward zero
      {{100, 50}, {40, 80}, {30, 0, 40, 50}},
      {{100, 50}, {100, 50}, {0, 0, 100, 50}},
      {{100, 50}, {0, 0}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) EXPECT_EQ(picture::VisiblePart(c.picture, c.area), c.shown);
}

}  // namespace
