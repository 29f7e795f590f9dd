#pragma once
// Picture files as phones, cameras and editors write them, put together byte by byte where Qt's writers
// cannot: EXIF orientation, embedded ICC profiles, extended WebP, GIF. For the tests and the fuzz seeds.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

#include <vector>

// A big-endian TIFF block with an orientation tag, as EXIF carries it (without the "Exif\0\0" header).
QByteArray ExifBlock(int orientation);

// The JPEG with an EXIF segment right after its start, as cameras write it.
QByteArray JpegWithOrientation(const QByteArray& jpeg, int orientation);

// The JPEG with an ICC profile in one APP2 segment.
QByteArray JpegWithProfile(const QByteArray& jpeg, const QByteArray& icc);

// Qt's simple WebP file (of that size) rewritten in the extended form, with an ICC profile and EXIF when
// they are not empty, as phones and editors write them.
QByteArray WebpWith(const QByteArray& simple, QSize size, const QByteArray& icc, const QByteArray& exif);

// A WebP file of one chunk.
QByteArray WebpFile(const char* fourcc, const QByteArray& payload);

// A GIF whose pixels are coded without compression: a clear code before every second pixel keeps the
// LZW codes 3 bits wide. Each frame is a picture of the first frame's size in the four colours of the
// palette.
QByteArray Gif(const std::vector<QImage>& frames, const QList<QRgb>& palette);
