// The loader's paths through Qt's WebP and TIFF readers, giflib and EXIF orientation (libexif, a
// WebP file's demuxer) on any bytes.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz/decoding.h"
#include "picture/orientation.h"
#include "picture/webp_exif.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::PreparePictureFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  // The orientation readers on their own, so that EXIF is reached without a picture that decodes.
  const int orientation = picture::ExifOrientation(bytes);
  FUZZ_CHECK(orientation >= 1 && orientation <= 8);
  const int webpOrientation = picture::ExifOrientation(picture::WebpExif(bytes));
  FUZZ_CHECK(webpOrientation >= 1 && webpOrientation <= 8);
  for (const char* name : {"fuzz.webp", "fuzz.tif", "fuzz.gif"}) {
    fuzz::CheckLoaderOn(bytes, QString::fromLatin1(name));
  }
  return 0;
}
