/*
 * Encodes a picture as HEIC or AVIF bytes through libheif. The picture is converted to RGBA8888
 * and copied into one interleaved 8-bit libheif plane, with the alpha byte dropped unless
 * options.alpha is set. An optional ICC profile and nclx description are attached, and the image
 * is encoded at lossy quality 95 with the requested orientation. The context is then written
 * through a callback that appends each chunk to a QByteArray. When libheif has no encoder for the
 * chosen format, nothing is allocated and an empty array comes back.
 */
#include "tests/support/heif_writer.h"

#include <libheif/heif.h>

#include <cstring>

namespace {

// libheif's writer callback: userdata is the QByteArray handed to heif_context_write, so the
// chunks land in the order libheif emits them, and each call reports success.
heif_error Append(heif_context*, const void* data, size_t size, void* userdata) {
  static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

QByteArray EncodeHeif(const QImage& source, HeifCodec codec, const HeifOptions& options) {
  const heif_compression_format format =
      codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1;
  // Returning before any allocation lets a caller see an empty array and skip the test when
  // libheif was built without this codec.
  if (!heif_have_encoder_for_format(format)) return {};
  const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
  const int w = rgba.width(), h = rgba.height();

  heif_image* image = nullptr;
  heif_image_create(w, h, heif_colorspace_RGB, options.alpha ? heif_chroma_interleaved_RGBA
                                                             : heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, w, h, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < h; ++y) {
    const uchar* from = rgba.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int channels = options.alpha ? 4 : 3;
      // Each source pixel takes 4 bytes, and the first 3 or 4 are copied; rows are addressed by
      // libheif's stride, which may exceed w × channels. Example: with alpha off, pixel x = 2
      // reads source byte 8 and writes at y × stride + 6.
      std::memcpy(plane + y * stride + x * channels, from + 4 * x, size_t(channels));
    }
  }
  if (!options.icc.isEmpty()) {
    heif_image_set_raw_color_profile(image, "prof", options.icc.constData(), size_t(options.icc.size()));
  }
  heif_color_profile_nclx* nclx = nullptr;
  // A zero value means no nclx description is made, and nclx stays null.
  if (options.nclxPrimaries != 0) {
    nclx = heif_nclx_color_profile_alloc();
    nclx->color_primaries = heif_color_primaries(options.nclxPrimaries);
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image, nclx);
  }

  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(context, format, &encoder);
  heif_encoder_set_lossy_quality(encoder, 95);
  // Only the AV1 encoder gets the speed parameter; HEVC keeps its defaults.
  if (codec == HeifCodec::Av1) heif_encoder_set_parameter(encoder, "speed", "9");
  heif_encoding_options* encoding = heif_encoding_options_alloc();
  encoding->image_orientation = heif_orientation(options.orientation);
  // libheif leaves out the nclx description by default (for macOS's sake): a test of it needs it written.
  encoding->output_nclx_profile = nclx;
  encoding->macOS_compatibility_workaround_no_nclx_profile = nclx ? 0 : 1;
  heif_context_encode_image(context, image, encoder, encoding, nullptr);
  heif_encoding_options_free(encoding);
  // The nclx profile is freed only after encoding, because the encoding options pointed at it
  // until then.
  if (nclx) heif_nclx_color_profile_free(nclx);
  heif_encoder_release(encoder);
  heif_image_release(image);

  QByteArray bytes;
  heif_writer writer{1, Append};
  // Writer API version 1; Append gets &bytes as its userdata.
  heif_context_write(context, &writer, &bytes);
  heif_context_free(context);
  return bytes;
}
