#pragma once
// Turning a decoded picture the way up it was taken, as its EXIF orientation tells.
#include <QByteArrayView>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>

namespace picture {

// The EXIF orientation (1 to 8) that `data` records: a whole JPEG file, or an EXIF block with or without
// its "Exif\0\0" header (as WebP and HEIF carry it). 1, the picture as stored, when there is none or it is
// not valid. Read with libexif.
int ExifOrientation(QByteArrayView data);

// The EXIF orientation that a Qt image reader's transformation stands for.
int OrientationOf(QImageIOHandler::Transformations transformation);

// The size of a stored picture of that size once it is turned for the orientation.
QSize TurnedSize(QSize stored, int orientation);

// The part of the stored picture that becomes `shown` (in the turned picture's pixels) once it is turned.
QRect StoredRect(QRect shown, QSize stored, int orientation);

// The picture turned and mirrored for orientation 1 to 8; any other value leaves it as it is.
QImage Oriented(QImage picture, int orientation);

}  // namespace picture
