#pragma once
// A QR code of a text, drawn black on white with its quiet zone.
#include <QImage>
#include <QString>

namespace phones {

// At least minSize pixels square, each module the same whole number of pixels; a null image when the
// text does not fit a QR code.
QImage QrImage(const QString& text, int minSize);

}  // namespace phones
