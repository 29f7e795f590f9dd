// The HEIF path of the picture loader (libheif, its rotation, its colour descriptions) on any bytes.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz/decoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::PreparePictureFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::CheckLoaderOn(bytes, QStringLiteral("fuzz.heic"));
  return 0;
}
