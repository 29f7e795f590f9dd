/*
 * Finds the first EXIF chunk with libwebp's demuxer and copies its bytes into a QByteArray before
 * the chunk iterator and the demuxer are released.
 */
#include "picture/webp_exif.h"

#include <webp/demux.h>

namespace picture {

QByteArray WebpExif(QByteArrayView data) {
  const WebPData file{reinterpret_cast<const uint8_t*>(data.data()), size_t(data.size())};
  WebPDemuxer* demuxer = WebPDemux(&file);
  if (!demuxer) return {};
  QByteArray exif;
  WebPChunkIterator chunk;
  if (WebPDemuxGetChunk(demuxer, "EXIF", 1, &chunk)) {
    exif = QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  WebPDemuxDelete(demuxer);
  return exif;
}

}  // namespace picture
