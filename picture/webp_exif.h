#pragma once
// The EXIF block of a WebP file, found with libwebp's demuxer.
#include <QByteArray>
#include <QByteArrayView>

namespace picture {

// The payload of the file's EXIF chunk; empty when it has none or is no valid WebP container.
QByteArray WebpExif(QByteArrayView data);

}  // namespace picture
