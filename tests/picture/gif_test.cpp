// GIF pictures: the first frame on its screen, every pixel written by the decoder, never by chance.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "picture/loader.h"

namespace {

// Colours by letter, so that a case's expected picture reads as a picture.
QRgb ColourOf(char letter) {
  switch (letter) {
    case 'R': return qRgb(255, 0, 0);
    case 'G': return qRgb(0, 255, 0);
    case 'B': return qRgb(0, 0, 255);
    case 'W': return qRgb(255, 255, 255);
    case 'K': return qRgb(0, 0, 0);
    default: return qRgba(0, 0, 0, 0);  // '.', transparent
  }
}

struct Frame {
  Frame(int l, int t, int w, int h, std::vector<int> i) : left(l), top(t), width(w), height(h), indices(std::move(i)) {}
  Frame& Interlaced() { return interlaced = true, *this; }
  Frame& Local(QList<QRgb> colours) { return local = std::move(colours), *this; }
  Frame& Transparent(int index) { return transparent = index, *this; }
  Frame& CodedPixels(int count) { return codedPixels = count, *this; }

  int left, top, width, height;
  std::vector<int> indices;  // row by row from the top, as the picture shows them
  bool interlaced = false;
  QList<QRgb> local;         // a local colour table, 2 or 4 colours; empty: the global one
  int transparent = -1;      // a graphic control extension naming this index
  int codedPixels = -1;      // the data ends (without its end code) after this many pixels
};

void AppendWord(QByteArray& gif, int value) { gif.append(char(value & 0xff)).append(char((value >> 8) & 0xff)); }

void AppendTable(QByteArray& gif, const QList<QRgb>& colours) {
  for (const QRgb c : colours) gif.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
}

// Size bits of a colour table's flags: 2 colours give 0, 4 give 1.
int TableBits(const QList<QRgb>& colours) { return colours.size() > 2 ? 1 : 0; }

// A GIF89a whose pixels are coded without compression (2-bit indices in 3-bit codes, a clear code before
// every second pixel), so that any index and any cut can be written.
QByteArray GifOf(int screenWidth, int screenHeight, const QList<QRgb>& global, int background,
                 const std::vector<Frame>& frames) {
  QByteArray gif("GIF89a", 6);
  AppendWord(gif, screenWidth);
  AppendWord(gif, screenHeight);
  gif.append(char(global.isEmpty() ? 0 : 0x80 | TableBits(global))).append(char(background)).append('\0');
  AppendTable(gif, global);
  for (const Frame& f : frames) {
    if (f.transparent >= 0) gif.append("\x21\xf9\x04\x01\0\0", 6).append(char(f.transparent)).append('\0');
    gif.append(char(0x2c));
    AppendWord(gif, f.left);
    AppendWord(gif, f.top);
    AppendWord(gif, f.width);
    AppendWord(gif, f.height);
    gif.append(char((f.local.isEmpty() ? 0 : 0x80 | TableBits(f.local)) | (f.interlaced ? 0x40 : 0)));
    AppendTable(gif, f.local);
    // The lines in the order they are stored: an interlaced frame's in four passes.
    const std::vector<std::pair<int, int>> passes =
        f.interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                     : std::vector<std::pair<int, int>>{{0, 1}};
    std::vector<int> rows;
    for (const auto& [start, step] : passes) {
      for (int y = start; y < f.height; y += step) rows.push_back(y);
    }
    QByteArray codes;
    quint32 buffer = 0;
    int bits = 0, coded = 0;
    const auto put = [&](int code) {
      buffer |= quint32(code) << bits;
      for (bits += 3; bits >= 8; bits -= 8) codes.append(char(buffer & 0xff)), buffer >>= 8;
    };
    for (const int y : rows) {
      for (int x = 0; x < f.width && coded != f.codedPixels; ++x, ++coded) {
        if (coded % 2 == 0) put(4);
        put(f.indices[size_t(y * f.width + x)]);
      }
    }
    if (f.codedPixels < 0) put(5);
    if (bits > 0) codes.append(char(buffer & 0xff));
    gif.append(char(2));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
      const QByteArray block = codes.mid(at, 255);
      gif.append(char(block.size())).append(block);
    }
    gif.append('\0');
  }
  return gif.append(';');
}

// Every pixel against a picture written in letters, one string a row.
void ExpectPicture(const QImage& image, const std::vector<std::string>& rows) {
  ASSERT_EQ(image.size(), QSize(int(rows.front().size()), int(rows.size())));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb got = image.pixel(x, y), want = ColourOf(rows[size_t(y)][size_t(x)]);
      // A transparent pixel's colour does not matter.
      if (qAlpha(want) == 0) {
        EXPECT_EQ(qAlpha(got), 0) << "at " << x << "," << y;
      } else {
        EXPECT_EQ(got, want) << "at " << x << "," << y << " got " << std::hex << got;
      }
    }
  }
}

const QList<QRgb> kRgbw = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
constexpr int kBlue = 2;

struct Case {
  const char* label;
  QByteArray gif;
  std::vector<std::string> expected;
};

std::vector<Case> Cases() {
  return {
      {"UncoveredPartIsTheBackground",
       GifOf(4, 3, kRgbw, kBlue, {Frame(1, 1, 2, 1, {0, 1})}),
       {"BBBB", "BRGB", "BBBB"}},
      // Qt's reader took the background from a local table it had not read yet.
      {"LocalTableColoursOnlyTheFrame",
       GifOf(3, 2, kRgbw, kBlue,
             {Frame(0, 0, 2, 1, {0, 1}).Local({qRgb(255, 255, 255), qRgb(0, 0, 0)})}),
       {"WKB", "BBB"}},
      {"TransparentColourClearsItsPixelsAndTheUncoveredPart",
       GifOf(3, 2, kRgbw, kBlue,
             {Frame(0, 0, 2, 2, {0, 3, 3, 1}).Transparent(3)}),
       {"R..", ".G."}},
      {"InterlacedLinesLandInTheirRows",
       GifOf(1, 9, kRgbw, kBlue,
             {Frame(0, 0, 1, 9, {0, 1, 3, 1, 0, 1, 3, 1, 0}).Interlaced()}),
       {"R", "G", "W", "G", "R", "G", "W", "G", "R"}},
      {"FramePastTheScreenIsCut",
       GifOf(3, 2, kRgbw, kBlue, {Frame(2, 1, 2, 2, {0, 1, 1, 1})}),
       {"BBB", "BBR"}},
      // A frame whose data ends early keeps the lines that arrived; the rest is the background.
      {"FrameCutShortKeepsItsLines",
       GifOf(2, 3, kRgbw, kBlue,
             {Frame(0, 0, 2, 3, {0, 1, 1, 0, 0, 0}).CodedPixels(4)}),
       {"RG", "GR", "BB"}},
      // Indices past a 2-colour table, of the frame and of the background.
      {"IndexPastTheTableIsBlack",
       GifOf(2, 1, {qRgb(255, 0, 0), qRgb(0, 255, 0)}, 3,
             {Frame(0, 0, 1, 1, {3})}),
       {"KK"}},
      {"ScreenOfNoSizeTakesTheFramesExtent",
       GifOf(0, 0, kRgbw, kBlue, {Frame(1, 0, 1, 2, {1, 3})}),
       {"BG", "BW"}},
      // The first frame is the picture, though the next one covers it.
      {"FirstFrameOnly",
       GifOf(2, 1, kRgbw, kBlue,
             {Frame(0, 0, 1, 1, {0}),
              Frame(0, 0, 2, 1, {3, 3})}),
       {"RB"}},
  };
}

TEST(GifPicture, EveryPixelComesFromTheFile) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.label);
    ExpectPicture(picture::DecodePicture(c.gif, QStringLiteral("case.gif")), c.expected);
  }
}

// Leaves freed blocks of many sizes full of the byte, where the next allocations may find them.
void LitterHeap(unsigned char byte) {
  for (size_t size = 8; size <= (size_t(1) << 16); size *= 2) {
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) {
      blocks.push_back(std::malloc(size));
      std::memset(blocks.back(), byte, size);
    }
    for (void* block : blocks) std::free(block);
  }
}

// Found by fuzzing: two frames, the first far outside the 8 x 4 screen with a local table. Qt's reader
// painted the screen from that table before reading it, so each decode showed other leftover memory.
TEST(GifPicture, FrameOutsideTheScreenShowsTheBackgroundEveryTime) {
  const QByteArray gif = QByteArray::fromHex(
      "47494638396108000400810000ff000000ff000000ffffffff2c00000ed4885023c28111074605002c000000000800040000"
      "02139c187062408c0a312a0c3831e0000002139c187062408c0a312a0c3831e0448518156205003b");
  ASSERT_EQ(gif.size(), 90);
  const std::vector<std::string> red(4, "RRRRRRRR");  // global colour 0, the background
  for (const unsigned char litter : {0x00, 0xa5, 0x5a, 0xff, 0x37}) {
    LitterHeap(litter);
    SCOPED_TRACE(testing::Message() << "after litter " << int(litter));
    ExpectPicture(picture::DecodePicture(gif, QStringLiteral("fuzz.gif")), red);
  }
}

}  // namespace
