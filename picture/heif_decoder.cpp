/*
 * Decodes a HEIF or AVIF file held in memory by calling libheif step by step: a context reads the
 * data, the primary image handle gives the stated size, which is checked against the pixel limit,
 * and the image is decoded to interleaved 8-bit RGBA. Each libheif object is held in an Owned
 * pointer, so every early return releases what was obtained so far. The decoded plane is copied
 * row by row into a Qt image, given the colour space the handle describes, and converted to Qt's
 * 32-bit formats. Every failure returns a null image with *cause set.
 */
#include "picture/heif_decoder.h"

#include <QByteArray>
#include <QColorSpace>

#include <libheif/heif.h>

#include <cstring>
#include <memory>

#include "picture/colour.h"
#include "picture/limits.h"

namespace picture {
namespace {

// Turns a libheif release function into a deleter type, so each kind of libheif object gets its
// own unique_ptr type.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

// These give each release call the plain T* signature the template parameter needs, since some of
// libheif's release functions take a const pointer.
void FreeContext(heif_context* context) { heif_context_free(context); }
void FreeHandle(heif_image_handle* handle) { heif_image_handle_release(handle); }
void FreeImage(heif_image* image) { heif_image_release(image); }
void FreeOptions(heif_decoding_options* options) { heif_decoding_options_free(options); }
void FreeNclx(heif_color_profile_nclx* nclx) { heif_nclx_color_profile_free(nclx); }

QString CauseOf(const heif_error& error) { return QString::fromUtf8(error.message).trimmed(); }

// An embedded ICC profile, raw or restricted, is parsed by Qt; an nclx description is mapped from
// its primaries and transfer codes; any other type, or a profile that cannot be read, gives an
// invalid QColorSpace.
QColorSpace ColourSpaceOf(const heif_image_handle* handle) {
  switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
      // Sized from the profile's stated length; a zero length leaves the array empty and ends the
      // case before the copy.
      QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
      if (icc.isEmpty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
      return QColorSpace::fromIccProfile(icc);
    }
    case heif_color_profile_type_nclx: {
      heif_color_profile_nclx* rawNclx = nullptr;
      const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &rawNclx);
      // libheif can hand out the description together with an error about one of its values.
      const Owned<heif_color_profile_nclx, FreeNclx> nclx(rawNclx);
      // An error or a missing description gives no colour space, even when a description came with
      // the error.
      if (error.code != heif_error_Ok || !nclx) return {};
      return ColourSpaceOfNclx(nclx->color_primaries, nclx->transfer_characteristics);
    }
    default:
      return {};
  }
}

}  // namespace

QImage DecodeHeif(QByteArrayView data, QString* cause) {
  const Owned<heif_context, FreeContext> context(heif_context_alloc());
  if (!context) {
    *cause = QStringLiteral("Not enough memory for the picture");
    return {};
  }
  // Without a copy, libheif reads straight from data, which must stay alive as long as the
  // context; the context is destroyed before this function returns.
  heif_error error = heif_context_read_from_memory_without_copy(context.get(), data.data(), size_t(data.size()),
                                                                nullptr);
  if (error.code != heif_error_Ok) {
    *cause = CauseOf(error);
    return {};
  }
  heif_image_handle* rawHandle = nullptr;
  // The handle is owned before the error is checked, so it is released on every return that
  // follows.
  error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  const Owned<heif_image_handle, FreeHandle> handle(rawHandle);
  if (error.code != heif_error_Ok) {
    *cause = CauseOf(error);
    return {};
  }
  // The handle's size already has the file's rotation applied, as the decoded plane will, so the
  // two can be compared below.
  const qint64 width = heif_image_handle_get_width(handle.get());
  const qint64 height = heif_image_handle_get_height(handle.get());
  if (!PictureSizeAllowed(width, height)) {
    *cause = TooLargeCause(width, height);
    return {};
  }

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
  // The defaults apply the file's rotation and mirroring, so the picture comes out the way up it was taken.
  const Owned<heif_decoding_options, FreeOptions> options(heif_decoding_options_alloc());
  // Damaged data that libheif notices is an error, not a picture that merely carries a warning.
  options->strict_decoding = 1;
  heif_image* rawImage = nullptr;
  // Interleaved RGBA puts four bytes a pixel in one plane, in the byte order of Qt's RGBA8888
  // formats, so rows can be copied as they are.
  error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                            options.get());
  const Owned<heif_image, FreeImage> decoded(rawImage);
  if (error.code != heif_error_Ok) {
    *cause = CauseOf(error);
    return {};
  }
  int stride = 0;
  // stride is the plane's bytes per row, which may include padding beyond w * 4.
  const uint8_t* pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
  const int w = heif_image_get_width(decoded.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(decoded.get(), heif_channel_interleaved);
  if (!pixels || w <= 0 || h <= 0) {
    *cause = QStringLiteral("The picture has no pixels that can be shown");
    return {};
  }
  // A damaged file can decode to more rows than it codes, which libheif leaves as whatever memory held.
  if (w != width || h != height) {
    *cause = QStringLiteral("The picture is damaged: it decodes to %1 x %2 pixels, not the %3 x %4 it states")
                 .arg(w).arg(h).arg(width).arg(height);
    return {};
  }
  QImage image(w, h, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (image.isNull()) {
    *cause = QStringLiteral("Not enough memory for the picture (%1 x %2 pixels)").arg(w).arg(h);
    return {};
  }
  // Each row copies only w * 4 bytes: for a picture 3 pixels wide with a stride of 16, 12 bytes
  // are copied and the 4 padding bytes are left behind.
  for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), pixels + qsizetype(y) * stride, size_t(w) * 4);
  // Set before the conversion, so the converted image carries it along.
  image.setColorSpace(ColourSpaceOf(handle.get()));
  // The same bytes in the order Qt paints fastest, converted in place.
  return std::move(image).convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace picture
