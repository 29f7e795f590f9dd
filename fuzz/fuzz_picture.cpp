// The JPEG decoder and the BMP path of the picture loader on any bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "kit/jpeg_decoder.h"
#include "kit/picture_loader.h"

namespace {

// While set, every new allocation up to this size is filled with the byte, so that a picture showing
// memory that the decoder never wrote comes out different from one decoded without the filling.
int fillByte = -1;
constexpr std::size_t kMaxFilled = std::size_t(16) << 20;

void FillNewBlock(const volatile void* block, std::size_t size) {
  if (fillByte >= 0 && size <= kMaxFilled) std::memset(const_cast<void*>(block), fillByte, size);
}

void IgnoreFree(const volatile void*) {}

struct Outcome {
  QImage image;
  std::string error;  // the cause or the PictureError's message when the image is null
};

// Compares palette indices where there are some: QImage's == looks indices up in the palette, and an
// index past its end, as memory left unwritten gives, is read from outside it.
bool SamePicture(const QImage& a, const QImage& b) {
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

Outcome Twice(Outcome (*decode)(const QByteArray&), const QByteArray& bytes) {
  const Outcome first = decode(bytes);
  if (!first.image.isNull() && first.image.sizeInBytes() <= qsizetype(kMaxFilled)) {
    fillByte = 0xA5;
    const Outcome second = decode(bytes);
    fillByte = -1;
    FUZZ_CHECK(SamePicture(second.image, first.image));  // the picture depends on the bytes alone
  }
  return first;
}

bool WithinLimit(const QImage& image) {
  return qint64(image.width()) * image.height() <= kit::kMaxPicturePixels;
}

Outcome Jpeg(const QByteArray& bytes) {
  QString cause;
  QImage image = kit::DecodeJpeg(bytes, &cause);
  return {image, cause.toStdString()};
}

const QString kBmpPath = QStringLiteral("fuzz.bmp");

Outcome Bmp(const QByteArray& bytes) {
  try {
    return {kit::DecodePicture(bytes, kBmpPath), {}};
  } catch (const kit::PictureError& error) {
    return {QImage(), error.what()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Qt's warnings about malformed input ("QBuffer::seek: Invalid pos") are expected by the thousand.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  __sanitizer_install_malloc_and_free_hooks(FillNewBlock, IgnoreFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // No copy: a read past the input's end lands outside its exact-size buffer, where ASan sees it.
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

  // A null image always comes with its cause.
  const Outcome jpeg = Twice(Jpeg, bytes);
  if (jpeg.image.isNull()) {
    FUZZ_CHECK(!jpeg.error.empty());
  } else {
    FUZZ_CHECK(jpeg.image.format() == QImage::Format_RGB32);
    FUZZ_CHECK(WithinLimit(jpeg.image));
  }

  // Either a picture within the limit or a PictureError that names the file and a cause; nothing else.
  const Outcome bmp = Twice(Bmp, bytes);
  if (bmp.image.isNull()) {
    const std::string prefix = "Cannot load the picture \"" + kBmpPath.toStdString() + "\": ";
    FUZZ_CHECK(bmp.error.starts_with(prefix) && bmp.error.size() > prefix.size());
  } else {
    FUZZ_CHECK(WithinLimit(bmp.image));
  }
  return 0;
}
