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
  // libde265 leaves the blocks of a damaged HEVC stream that it cannot decode as memory held, and says
  // nothing of it even to libheif's strict decoding: that invariant is not the loader's to keep here.
  fuzz::CheckLoaderOn(bytes, QStringLiteral("fuzz.heic"), false);
  return 0;
}
