/*
 * Encodes a picture with libjpeg into a buffer that libjpeg allocates in memory, then copies that
 * buffer into a QByteArray. RGB rows are fed straight from the RGB888 picture. Grey, CMYK and YCCK
 * rows are first rebuilt into one reusable row buffer. The caller's configure hook runs last
 * before compression starts, so its settings override the defaults and the quality.
 */
#include "tests/support/jpeg_writer.h"

#include <cstdlib>
#include <vector>

QByteArray EncodeJpeg(const QImage& source, JpegColour colour, int quality,
                      const std::function<void(jpeg_compress_struct&)>& configure, JSAMPLE storedK) {
  // No copy when the picture is RGB888 already, as a large one is.
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer itself and sets size at finish; it is released with free
  // once copied.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(image.width());
  cinfo.image_height = JDIMENSION(image.height());
  const bool grey = colour == JpegColour::Grey;
  const bool cmyk = colour == JpegColour::Cmyk || colour == JpegColour::Ycck;
  // CMYK and YCCK both take four CMYK samples per pixel as input; the stored colour space is
  // chosen just below.
  cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (colour == JpegColour::Cmyk) jpeg_set_colorspace(&cinfo, JCS_CMYK);
  if (colour == JpegColour::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  // It runs after jpeg_set_defaults and jpeg_set_colorspace, so those calls do not reset what the
  // hook sets.
  if (configure) configure(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Four samples a pixel cover the CMYK rows; grey rows use only the first width entries. RGB
  // needs no buffer.
  std::vector<JSAMPLE> row(grey || cmyk ? size_t(image.width()) * 4 : 0);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uchar* rgb = image.constScanLine(int(cinfo.next_scanline));
    // RGB rows go to libjpeg as they are, which only reads them.
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(rgb)};
    if (grey || cmyk) {
      for (int x = 0; x < image.width(); ++x) {
        const uchar* p = rgb + 3 * x;
        if (grey) {
          row[size_t(x)] = JSAMPLE(qGray(p[0], p[1], p[2]));
        } else {
          for (int c = 0; c < 3; ++c) row[4 * size_t(x) + c] = p[c];
          // Example: the pixel (10, 20, 30) with storedK 255 is stored as 10, 20, 30, 255.
          row[4 * size_t(x) + 3] = storedK;
        }
      }
      rows[0] = row.data();
    }
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Copied before free, because the QByteArray must not point into libjpeg's buffer.
  QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  return bytes;
}
