#include "picture/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/limits.h"

namespace picture {
namespace {

struct Input {
  QByteArrayView data;
  qsizetype at = 0;
};

int ReadInput(GifFileType* gif, GifByteType* to, int length) {
  auto* input = static_cast<Input*>(gif->UserData);
  const int n = int(std::min<qsizetype>(length, input->data.size() - input->at));
  std::memcpy(to, input->data.data() + input->at, size_t(n));
  input->at += n;
  return n;
}

struct Closer {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

QString CauseOf(int error) {
  const char* text = GifErrorString(error);
  return text ? QString::fromLatin1(text) : QStringLiteral("Unable to read image data");
}

using Palette = std::array<QRgb, 256>;

// Every index has a colour: those past the table are black.
Palette PaletteOf(const ColorMapObject* map) {
  Palette colours;
  colours.fill(qRgb(0, 0, 0));
  const int count = map ? std::clamp(map->ColorCount, 0, 256) : 0;
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = map->Colors[i];
    colours[size_t(i)] = qRgb(c.Red, c.Green, c.Blue);
  }
  return colours;
}

// The order in which a frame's lines arrive: top to bottom, or in the four passes of an interlaced one.
std::vector<int> LineOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

// The transparent colour named by the graphic control extensions before the first frame, or -1.
// Returns false on a read error, with gif->Error set.
bool SkipToFirstFrame(GifFileType* gif, int* transparent, bool* found) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      *found = true;
      return true;
    }
    if (type == TERMINATE_RECORD_TYPE) return true;
    if (type != EXTENSION_RECORD_TYPE) continue;  // giflib reports anything else as an error itself
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    GraphicsControlBlock control{};
    if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      *transparent = control.TransparentColor;
    }
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

}  // namespace

QImage DecodeGif(QByteArrayView data, QString* cause) {
  Input input{data};
  int error = 0;
  const std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&input, ReadInput, &error));
  if (!gif) {
    *cause = CauseOf(error);
    return {};
  }
  if (!PictureSizeAllowed(gif->SWidth, gif->SHeight)) {
    *cause = TooLargeCause(gif->SWidth, gif->SHeight);
    return {};
  }
  int transparent = NO_TRANSPARENT_COLOR;
  bool found = false;
  if (!SkipToFirstFrame(gif.get(), &transparent, &found) || (found && DGifGetImageDesc(gif.get()) == GIF_ERROR)) {
    *cause = CauseOf(gif->Error);
    return {};
  }
  if (!found) {
    *cause = QStringLiteral("The GIF file holds no picture");
    return {};
  }
  const GifImageDesc& frame = gif->Image;
  // A screen of no size is taken as the frame's extent, as other viewers take it.
  const qint64 width = gif->SWidth > 0 ? gif->SWidth : qint64(frame.Left) + frame.Width;
  const qint64 height = gif->SHeight > 0 ? gif->SHeight : qint64(frame.Top) + frame.Height;
  if (!PictureSizeAllowed(width, height)) {
    *cause = TooLargeCause(width, height);
    return {};
  }
  if (width == 0 || height == 0) {
    *cause = QStringLiteral("The GIF picture has no size");
    return {};
  }

  const bool hasTransparency = transparent >= 0 && transparent < 256;
  QImage image(int(width), int(height), hasTransparency ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) {
    *cause = QStringLiteral("Not enough memory for the picture");
    return {};
  }
  Palette colours = PaletteOf(frame.ColorMap ? frame.ColorMap : gif->SColorMap);
  QRgb background = qRgb(0, 0, 0);
  if (hasTransparency) {
    colours[size_t(transparent)] = qRgba(0, 0, 0, 0);
    background = qRgba(0, 0, 0, 0);
  } else if (gif->SColorMap) {
    background = PaletteOf(gif->SColorMap)[size_t(gif->SBackGroundColor & 0xff)];
  }
  image.fill(background);

  // Lines are decoded as long as one of them is still to be seen; a frame cut short keeps what arrived.
  const int left = frame.Left, top = frame.Top;
  const int columns = int(std::clamp<qint64>(width - left, 0, frame.Width));
  int rowsToSee = int(std::clamp<qint64>(height - top, 0, frame.Height));
  if (columns == 0 || frame.Width <= 0) return image;
  std::vector<GifPixelType> line(size_t(frame.Width));
  for (const int row : LineOrder(frame.Height, frame.Interlace)) {
    if (rowsToSee == 0 || DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) break;
    if (top + row >= height) continue;
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(top + row)) + left;
    for (int x = 0; x < columns; ++x) pixels[x] = colours[line[size_t(x)]];
    --rowsToSee;
  }
  return image;
}

}  // namespace picture
