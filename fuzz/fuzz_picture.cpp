// The JPEG decoder and the BMP path of the picture loader on any bytes.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz/decoding.h"
#include "kit/jpeg_decoder.h"

namespace {

fuzz::Outcome Jpeg(const QByteArray& bytes) {
  QString cause;
  QImage image = kit::DecodeJpeg(bytes, &cause);
  return {image, cause.toStdString()};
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

  fuzz::CheckLoaderOn(bytes, QStringLiteral("fuzz.bmp"));
  return 0;
}
