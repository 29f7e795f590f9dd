// The JPEG decoder, whole and by a window read through a stream, and the BMP path of the picture loader
// on any bytes.
#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/decoding.h"
#include "picture/jpeg_decoder.h"

namespace {

fuzz::Outcome Jpeg(const QByteArray& bytes) {
  QString cause;
  QImage image = picture::DecodeJpeg(bytes, &cause);
  return {image, cause.toStdString()};
}

// The middle third of the picture each way, read from a stream as the game window reads a photograph.
void CheckWindow(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!stream) return;
  QRect chosen;
  const picture::JpegWindowChooser middle = [&](QSize stored, int) {
    chosen = QRect(stored.width() / 3, stored.height() / 3, qMax(stored.width() / 3, 1), qMax(stored.height() / 3, 1));
    return chosen;
  };
  QString cause;
  const picture::JpegPart part = picture::DecodeJpegPart(stream, middle, &cause);
  std::fclose(stream);
  if (part.pixels.isNull()) {
    FUZZ_CHECK(!cause.isEmpty());
  } else {
    FUZZ_CHECK(part.pixels.size() == part.window.size());
    FUZZ_CHECK(QRect(QPoint(0, 0), part.storedSize).contains(part.window));
    FUZZ_CHECK(part.orientation >= 1 && part.orientation <= 8);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::PreparePictureFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // No copy: a read past the input's end lands outside its exact-size buffer, where ASan sees it.
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

  // A null image always comes with its cause.
  const fuzz::Outcome jpeg = fuzz::Twice(Jpeg, bytes);
  if (jpeg.image.isNull()) {
    FUZZ_CHECK(!jpeg.error.empty());
  } else {
    FUZZ_CHECK(jpeg.image.format() == QImage::Format_RGB32);
    FUZZ_CHECK(fuzz::WithinLimit(jpeg.image));
  }

  CheckWindow(data, size);
  fuzz::CheckLoaderOn(bytes, QStringLiteral("fuzz.bmp"));
  return 0;
}
