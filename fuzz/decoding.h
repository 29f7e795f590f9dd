#pragma once
// What the picture fuzzers share: decoding an input twice, the second time with every new allocation
// filled, so that a picture showing memory the decoder never wrote is a finding; and the loader's promise
// that a picture is within the limit or a PictureError names the file and a cause.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "picture/loader.h"

namespace fuzz {

// While set, every new allocation up to this size is filled with the byte.
inline int fillByte = -1;
inline constexpr std::size_t kMaxFilled = std::size_t(16) << 20;

inline void FillNewBlock(const volatile void* block, std::size_t size) {
  if (fillByte >= 0 && size <= kMaxFilled) std::memset(const_cast<void*>(block), fillByte, size);
}

inline void IgnoreFree(const volatile void*) {}

// For LLVMFuzzerInitialize: quiet Qt and the allocation hooks in place.
inline void PreparePictureFuzzing() {
  // Qt's warnings about malformed input ("QBuffer::seek: Invalid pos") are expected by the thousand.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  __sanitizer_install_malloc_and_free_hooks(FillNewBlock, IgnoreFree);
}

struct Outcome {
  QImage image;
  std::string error;  // the cause or the PictureError's message when the image is null
};

// Compares palette indices where there are some: QImage's == looks indices up in the palette, and an
// index past its end, as memory left unwritten gives, is read from outside it.
inline bool SamePicture(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable()) return false;
  const bool indexed = a.format() == QImage::Format_Mono || a.format() == QImage::Format_MonoLSB ||
                       a.format() == QImage::Format_Indexed8;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (indexed ? a.pixelIndex(x, y) != b.pixelIndex(x, y) : a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

template <typename Decode>
Outcome Twice(Decode decode, const QByteArray& bytes, bool compare = true) {
  const Outcome first = decode(bytes);
  if (compare && !first.image.isNull() && first.image.sizeInBytes() <= qsizetype(kMaxFilled)) {
    fillByte = 0xA5;
    const Outcome second = decode(bytes);
    fillByte = -1;
    FUZZ_CHECK(SamePicture(second.image, first.image));  // the picture depends on the bytes alone
  }
  return first;
}

inline bool WithinLimit(const QImage& image) {
  return qint64(image.width()) * image.height() <= picture::kMaxPicturePixels;
}

// The loader on the bytes as the content of a file of that name: a picture within the limit, or a
// PictureError that names the file and a cause; nothing else. With `sameTwice`, also a picture that
// depends on the bytes alone.
inline void CheckLoaderOn(const QByteArray& bytes, const QString& path, bool sameTwice = true) {
  const Outcome outcome = Twice(
      [&](const QByteArray& input) -> Outcome {
        try {
          return {picture::DecodePicture(input, path), {}};
        } catch (const picture::PictureError& error) {
          return {QImage(), error.what()};
        }
      },
      bytes, sameTwice);
  if (outcome.image.isNull()) {
    const std::string prefix = "Cannot load the picture \"" + path.toStdString() + "\": ";
    FUZZ_CHECK(outcome.error.starts_with(prefix) && outcome.error.size() > prefix.size());
  } else {
    FUZZ_CHECK(WithinLimit(outcome.image));
  }
}

}  // namespace fuzz
