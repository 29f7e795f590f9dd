#pragma once
// JPEG decoding with libjpeg-turbo called directly: the size check before the pixels are allocated,
// bounded working memory and scans, and decoding of only the part of a picture that is seen.
#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdio>
#include <functional>

namespace picture {

// Decodes a whole JPEG file held in memory into a Format_RGB32 image (colour, grey, CMYK and YCCK;
// baseline and progressive), with the colour space of its embedded ICC profile when it has one. The
// EXIF orientation is not applied. On failure returns a null image and sets *cause to why: libjpeg's own
// message for damaged data, truncated data included, or TooLargeCause() for a picture over
// kMaxPicturePixels, refused from its header before the pixels are allocated.
QImage DecodeJpeg(QByteArrayView data, QString* cause);

// Picks the part of a picture to decode, in the stored picture's pixels, from its stored size and its
// EXIF orientation (1 to 8), once the header has told them.
using JpegWindowChooser = std::function<QRect(QSize stored, int orientation)>;

struct JpegPart {
  QImage pixels;  // the window as stored (not turned), with the ICC colour space; null on failure
  QRect window;   // where the pixels lie in the stored picture
  QSize storedSize;
  int orientation = 1;
};

// Decodes the window that `choose` picks of the JPEG file read from `file` as it goes, so that neither
// the file's bytes nor the pixels outside the window are held. The same checks and causes as DecodeJpeg;
// on failure the part's pixels are null.
JpegPart DecodeJpegPart(FILE* file, const JpegWindowChooser& choose, QString* cause);

// Reads only the header of the JPEG file read from `file`: the part's storedSize and orientation, no
// pixels. On failure the stored size is invalid and *cause tells why, as for DecodeJpeg.
JpegPart ReadJpegHeader(FILE* file, QString* cause);

// Decodes the whole picture reduced by libjpeg's scaled decoding (1/2, 1/4 or 1/8, the smallest whose turned
// size still covers atLeast): a thumbnail or a screen-sized copy of a photograph costs a fraction of a
// whole decode. The part's window is the size decoded. The same checks and causes as DecodeJpeg.
JpegPart DecodeJpegReduced(FILE* file, QSize atLeast, QString* cause);

}  // namespace picture
