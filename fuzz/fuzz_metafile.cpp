// The metafile player on any bytes as a WMF or EMF file (fuzz_wmf, fuzz_emf: the extension is given when
// it is built): a picture within the size limit or a PictureError that names the file and a cause,
// nothing else.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "picture/loader.h"

namespace {

const QString kPath = QStringLiteral("fuzz." PORTRIX_METAFILE_EXTENSION);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // Text needs fonts, and fonts need the GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // No copy: a read past the input's end lands outside its exact-size buffer, where ASan sees it.
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const QImage image = picture::DecodePicture(bytes, kPath);
    FUZZ_CHECK(!image.isNull());
    FUZZ_CHECK(qint64(image.width()) * image.height() <= picture::kMaxPicturePixels);
  } catch (const picture::PictureError& error) {
    const std::string prefix = "Cannot load the picture \"" + kPath.toStdString() + "\": ";
    const std::string message = error.what();
    FUZZ_CHECK(message.starts_with(prefix) && message.size() > prefix.size());
  }
  return 0;
}
