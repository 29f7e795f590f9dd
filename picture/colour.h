#pragma once
// Colour of decoded pictures: what their colour descriptions mean, and conversion to sRGB for the screen.
#include <QColorSpace>
#include <QImage>

namespace picture {

// The colour space of an ISO/IEC 23091-2 (nclx) description, as HEIF and AVIF files carry it; an invalid
// one for primaries or a transfer that the screen conversion does not know.
QColorSpace ColourSpaceOfNclx(int primaries, int transfer);

// Converts a picture with a colour space other than sRGB to sRGB; a picture without one is taken as
// sRGB and left as it is, as is one whose space Qt cannot convert (CMYK or grey profiles).
void ConvertToSrgb(QImage& picture);

}  // namespace picture
