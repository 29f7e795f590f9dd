#pragma once
// Writes HEIC and AVIF files with libheif, for the tests and the fuzz seeds.
#include <QByteArray>
#include <QImage>

enum class HeifCodec { Hevc, Av1 };

struct HeifOptions {
  int orientation = 1;           // EXIF meaning: how the stored picture is to be turned for showing
  QByteArray icc;                // stored as the "prof" profile when not empty
  int nclxPrimaries = 0;         // an nclx colour description with these primaries (and sRGB's curve)
  bool alpha = false;            // keeps the picture's alpha channel
};

// The picture encoded at a high quality; an empty array when libheif has no encoder for the codec.
QByteArray EncodeHeif(const QImage& image, HeifCodec codec, const HeifOptions& options = {});
