#include "picture/orientation.h"

#include <QByteArray>
#include <QTransform>

#include <libexif/exif-data.h>

#include <climits>
#include <memory>

namespace picture {

int ExifOrientation(QByteArrayView data) {
  // libexif finds EXIF behind its header or in a JPEG's markers, not as a bare TIFF block.
  QByteArray withHeader;
  if (data.startsWith("II*\0") || data.startsWith("MM\0*")) {
    withHeader = QByteArray("Exif\0\0", 6) + data.toByteArray();
    data = withHeader;
  }
  if (data.isEmpty() || data.size() > qsizetype(UINT_MAX)) return 1;
  const std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(exif_data_new(), exif_data_unref);
  if (!exif) return 1;
  // Left on, libexif would add default tags and "repair" the ones it finds.
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(exif.get(), reinterpret_cast<const unsigned char*>(data.data()), unsigned(data.size()));
  const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 1;
  const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

int OrientationOf(QImageIOHandler::Transformations transformation) {
  // Indexed by Qt's flags: Mirror 1, Flip 2, Rotate90 4, as Qt's TIFF reader maps the tag to them.
  static constexpr int kOrientations[8] = {1, 2, 4, 3, 6, 7, 5, 8};
  return kOrientations[transformation.toInt() & 7];
}

QSize TurnedSize(QSize stored, int orientation) {
  return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

QRect StoredRect(QRect shown, QSize stored, int orientation) {
  const int W = stored.width(), H = stored.height();
  const int x = shown.x(), y = shown.y(), w = shown.width(), h = shown.height();
  // Each case undoes what Oriented does with that orientation.
  switch (orientation) {
    case 2:
      return {W - x - w, y, w, h};
    case 3:
      return {W - x - w, H - y - h, w, h};
    case 4:
      return {x, H - y - h, w, h};
    case 5:
      return {y, x, h, w};
    case 6:
      return {y, H - x - w, h, w};
    case 7:
      return {W - y - h, H - x - w, h, w};
    case 8:
      return {W - y - h, x, h, w};
    default:
      return shown;
  }
}

QImage Oriented(QImage picture, int orientation) {
  // Qt's y axis points down, so rotate(90) turns clockwise on screen.
  const auto turned = [&](int degrees) { return picture.transformed(QTransform().rotate(degrees)); };
  switch (orientation) {
    case 2:
      return picture.mirrored(true, false);
    case 3:
      return picture.mirrored(true, true);
    case 4:
      return picture.mirrored(false, true);
    case 5:
      return turned(90).mirrored(true, false);
    case 6:
      return turned(90);
    case 7:
      return turned(90).mirrored(false, true);
    case 8:
      return turned(270);
    default:
      return picture;
  }
}

}  // namespace picture
