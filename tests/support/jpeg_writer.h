#pragma once
// Writes JPEG files with libjpeg itself, for the variants Qt's writer cannot make: grey, CMYK and YCCK,
// and any coding parameters a caller sets (progression, scan scripts, restarts, arithmetic coding).
#include <QByteArray>
#include <QImage>

#include <cstdio>  // jpeglib.h uses FILE without including it
#include <functional>

#include <jpeglib.h>

enum class JpegColour { Rgb, Grey, Cmyk, Ycck };

// Encodes the picture's RGB at this quality. Grey stores qGray of each pixel; CMYK and YCCK store
// Adobe's inverted CMYK whose C, M, Y are the red, green, blue, and `storedK` as every fourth sample
// (255 is no black). `configure` runs after the defaults, quality and colour space are set and before
// compression starts; whatever it points the encoder at (a scan script) must live until this returns.
QByteArray EncodeJpeg(const QImage& image, JpegColour colour, int quality,
                      const std::function<void(jpeg_compress_struct&)>& configure = {}, JSAMPLE storedK = 255);
