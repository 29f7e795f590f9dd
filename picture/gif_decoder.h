#pragma once
// GIF decoding with giflib: the first frame laid on the logical screen.
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace picture {

// Decodes the first frame of a GIF held in memory onto its logical screen: Format_RGB32, or
// Format_ARGB32 when the frame names a transparent colour. Every pixel is written: what the frame does
// not cover, or what a frame cut short never reached, is the background colour (transparent when the
// frame has a transparent colour, black without a global colour table), and an index past the colour
// table is black. On failure returns a null image and sets *cause to why: giflib's message, or
// TooLargeCause() for a screen over kMaxPicturePixels, refused before anything is allocated.
QImage DecodeGif(QByteArrayView data, QString* cause);

}  // namespace picture
