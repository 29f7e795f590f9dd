#include "picture/jpeg_decoder.h"

#include <sys/mman.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include <QByteArray>
#include <QColorSpace>

#include "picture/limits.h"
#include "picture/orientation.h"

namespace picture {
namespace {

// A progressive file can repeat cheap scans without end, each one a full pass over the coefficients.
constexpr int kMaxScans = 1000;

// libjpeg's own working memory: enough for the coefficients of a progressive 4:4:4 picture at the
// pixel limit (3 components x 2 bytes a pixel).
constexpr long kMaxWorkingMemory = 1L << 30;

// The widest block of pixels that one coded block stands for: 8 pixels, twice that with chroma halved.
constexpr int kMaxBlockSize = 16;

struct ErrorManager {
  jpeg_error_mgr base;  // first, so that cinfo->err points at the whole struct
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

ErrorManager* ErrorsOf(j_common_ptr cinfo) { return reinterpret_cast<ErrorManager*>(cinfo->err); }

[[noreturn]] void Fail(j_common_ptr cinfo) {
  ErrorManager* errors = ErrorsOf(cinfo);
  (*errors->base.format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg's default would exit() the whole program.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) { Fail(cinfo); }

// A truncated file would otherwise decode with its missing part filled grey; other warnings (stray
// bytes between markers, common in camera files) leave a whole picture and are let through quietly.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) Fail(cinfo);
  cinfo->err->num_warnings++;
}

void MonitorScans(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number <= kMaxScans) return;
  ErrorManager* errors = ErrorsOf(cinfo);
  std::snprintf(errors->message, sizeof errors->message, "The picture has more than %d scans", kMaxScans);
  std::longjmp(errors->jump, 1);
}

enum class Outcome { Decoded, Failed, TooLarge, OutOfMemory };

// CMYK from an Adobe application (the Adobe marker, which YCCK always has) is stored inverted: 255 means
// no ink. Without that marker the values count ink upwards, 0 meaning none.
void CmykToRgb32(uchar* row, JDIMENSION width, bool inverted) {
  auto* out = reinterpret_cast<QRgb*>(row);
  const int flip = inverted ? 0 : 255;
  for (JDIMENSION x = 0; x < width; ++x) {
    const uchar* p = row + 4 * x;
    const int c = p[0] ^ flip, m = p[1] ^ flip, y = p[2] ^ flip, k = p[3] ^ flip;
    out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// The EXIF block of the first APP1 marker that holds one, without its "Exif\0\0" header stripped.
QByteArrayView ExifMarker(const jpeg_decompress_struct* cinfo) {
  for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
    const QByteArrayView data(reinterpret_cast<const char*>(marker->data), qsizetype(marker->data_length));
    if (marker->marker == JPEG_APP0 + 1 && data.startsWith(QByteArrayView("Exif\0\0", 6))) return data;
  }
  return {};
}

struct Request {
  const JOCTET* data = nullptr;  // the file in memory, or
  FILE* file = nullptr;          // the file read as it is decoded
  const JpegWindowChooser* choose = nullptr;  // none: the whole picture
  bool headerOnly = false;       // the size and orientation, no pixels
  QSize atLeast;                 // valid: the whole picture reduced by libjpeg to no less than this, turned
};

// The largest reduction of 1/2, 1/4 or 1/8 that libjpeg decodes at which the turned picture still covers
// atLeast; 1 when none does.
unsigned int ReductionFor(QSize stored, int orientation, QSize atLeast) {
  for (unsigned int denominator : {8u, 4u, 2u}) {
    const QSize reduced((stored.width() + int(denominator) - 1) / int(denominator),
                        (stored.height() + int(denominator) - 1) / int(denominator));
    const QSize turned = TurnedSize(reduced, orientation);
    if (turned.width() >= atLeast.width() && turned.height() >= atLeast.height()) return denominator;
  }
  return 1;
}

// The scanline buffer of a cropped decode, which starts at an iMCU boundary left of the window.
struct RowBuffer {
  uchar* data = nullptr;
  ~RowBuffer() { std::free(data); }
};

// The coefficients of a picture of several scans (progressive), which libjpeg keeps whole until the end of
// the decode: kept here instead, in pieces, so that the rows the output has passed are given back and
// the window's pixels take their place. Installed over libjpeg's memory manager for its block arrays.
class CoefficientStore {
public:
  ~CoefficientStore() {
    for (int i = 0; i < count_; ++i) arrays_[i].Free();
  }

  void Install(j_decompress_ptr cinfo) {
    cinfo->client_data = this;
    realize_ = cinfo->mem->realize_virt_arrays;
    cinfo->mem->request_virt_barray = Request;
    cinfo->mem->realize_virt_arrays = Realize;
    cinfo->mem->access_virt_barray = Access;
  }
  // From now on every row is only read, top to bottom: what lies above a row read is given back.
  void InputDone() { inputDone_ = true; }

private:
  // About a megabyte a piece, and at least eight pieces a picture.
  static constexpr size_t kPieceBytes = size_t(1) << 20;
  static constexpr JDIMENSION kMinPieces = 8;

  struct Array {
    JDIMENSION blocksPerRow = 0, rows = 0, rowsPerPiece = 0;
    size_t pieceBytes = 0;
    JBLOCKROW* rowPointers = nullptr;
    void** pieces = nullptr;
    JDIMENSION pieceCount = 0, given = 0;  // pieces [0, given) are given back

    JDIMENSION FirstKeptRow() const { return given * rowsPerPiece; }
    void GiveBackAbove(JDIMENSION row) {
      for (; given < pieceCount && (given + 1) * rowsPerPiece <= row; ++given) {
        ::munmap(pieces[given], pieceBytes);
        pieces[given] = nullptr;
      }
    }
    void Free() {
      for (JDIMENSION i = 0; pieces && i < pieceCount; ++i)
        if (pieces[i]) ::munmap(pieces[i], pieceBytes);
      std::free(pieces);
      std::free(rowPointers);
    }
  };

  static CoefficientStore* Of(j_common_ptr cinfo) { return static_cast<CoefficientStore*>(cinfo->client_data); }

  static jvirt_barray_ptr Request(j_common_ptr cinfo, int, boolean, JDIMENSION blocksPerRow, JDIMENSION rows,
                                  JDIMENSION) {
    CoefficientStore* store = Of(cinfo);
    if (store->count_ == MAX_COMPONENTS) ERREXIT(cinfo, JERR_VIRTUAL_BUG);
    Array& array = store->arrays_[store->count_++];
    array.blocksPerRow = blocksPerRow;
    array.rows = rows;
    return reinterpret_cast<jvirt_barray_ptr>(&array);
  }

  // Anonymous pages come zeroed, as libjpeg's arrays must, and cost nothing until written.
  static void Realize(j_common_ptr cinfo) {
    CoefficientStore* store = Of(cinfo);
    size_t total = 0;
    for (int i = 0; i < store->count_; ++i) {
      Array& array = store->arrays_[i];
      if (array.rowPointers || array.rows == 0) continue;
      const size_t rowBytes = size_t(array.blocksPerRow) * sizeof(JBLOCK);
      array.rowsPerPiece = JDIMENSION(std::max<size_t>(
          1, std::min<size_t>(kPieceBytes / std::max<size_t>(rowBytes, 1), (array.rows + kMinPieces - 1) / kMinPieces)));
      array.pieceBytes = std::max<size_t>(rowBytes, 1) * array.rowsPerPiece;
      array.pieceCount = (array.rows + array.rowsPerPiece - 1) / array.rowsPerPiece;
      total += array.pieceBytes * array.pieceCount;
      if (long(total) > cinfo->mem->max_memory_to_use) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
      array.rowPointers = static_cast<JBLOCKROW*>(std::malloc(sizeof(JBLOCKROW) * array.rows));
      array.pieces = static_cast<void**>(std::calloc(array.pieceCount, sizeof(void*)));
      if (!array.rowPointers || !array.pieces) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 2);
      for (JDIMENSION p = 0; p < array.pieceCount; ++p) {
        void* piece = ::mmap(nullptr, array.pieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (piece == MAP_FAILED) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 3);
        array.pieces[p] = piece;
        for (JDIMENSION r = p * array.rowsPerPiece; r < array.rows && r < (p + 1) * array.rowsPerPiece; ++r)
          array.rowPointers[r] = static_cast<JBLOCKROW>(piece) + size_t(r - p * array.rowsPerPiece) * array.blocksPerRow;
      }
    }
    store->realize_(cinfo);
  }

  static JBLOCKARRAY Access(j_common_ptr cinfo, jvirt_barray_ptr pointer, JDIMENSION start, JDIMENSION rows,
                            boolean) {
    CoefficientStore* store = Of(cinfo);
    Array& array = *reinterpret_cast<Array*>(pointer);
    if (!array.rowPointers || start < array.FirstKeptRow() || start + rows > array.rows)
      ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    if (store->inputDone_) array.GiveBackAbove(start);
    return array.rowPointers + start;
  }

  Array arrays_[MAX_COMPONENTS];
  int count_ = 0;
  bool inputDone_ = false;
  void (*realize_)(j_common_ptr) = nullptr;
};

// libjpeg leaves this function by longjmp on any error, so no object with a destructor may be alive
// in it between setjmp and the end: the image and buffers live in the caller and are only assigned here.
Outcome DecodeInto(jpeg_decompress_struct* cinfo, ErrorManager* errors, jpeg_progress_mgr* progress,
                   const Request& request, unsigned long size, JpegPart* part, QByteArray* icc,
                   RowBuffer* rowBuffer, CoefficientStore* coefficients) {
  if (setjmp(errors->jump)) return Outcome::Failed;

  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxWorkingMemory;
  coefficients->Install(cinfo);
  cinfo->progress = progress;
  if (request.file) {
    jpeg_stdio_src(cinfo, request.file);
  } else {
    jpeg_mem_src(cinfo, request.data, size);
  }
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);  // EXIF, for the orientation
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);  // the ICC profile, in as many pieces as it needs
  jpeg_read_header(cinfo, TRUE);
  if (!PictureSizeAllowed(cinfo->image_width, cinfo->image_height)) return Outcome::TooLarge;
  JOCTET* profile = nullptr;
  unsigned int profileSize = 0;
  if (jpeg_read_icc_profile(cinfo, &profile, &profileSize)) {
    *icc = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileSize));
    std::free(profile);
  }
  part->storedSize = QSize(int(cinfo->image_width), int(cinfo->image_height));
  part->orientation = ExifOrientation(ExifMarker(cinfo));
  if (request.headerOnly) return Outcome::Decoded;

  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_BGRA;
#else
  constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_ARGB;
#endif
  cinfo->out_color_space = cmyk ? JCS_CMYK : kRgb32;
  if (request.atLeast.isValid()) {
    cinfo->scale_num = 1;
    cinfo->scale_denom = ReductionFor(part->storedSize, part->orientation, request.atLeast);
  }
  // The pixels that come out: the stored picture's, or fewer when it is reduced.
  jpeg_calc_output_dimensions(cinfo);
  const QRect whole(0, 0, int(cinfo->output_width), int(cinfo->output_height));
  if (request.choose) part->window = (*request.choose)(part->storedSize, part->orientation) & whole;
  if (part->window.isEmpty()) part->window = whole;

  jpeg_start_decompress(cinfo);
  coefficients->InputDone();
  const QRect window = part->window;
  if (window == whole) {
    part->pixels = QImage(window.size(), QImage::Format_RGB32);
    if (part->pixels.isNull()) return Outcome::OutOfMemory;
    while (cinfo->output_scanline < cinfo->output_height) {
      JSAMPROW row = part->pixels.scanLine(int(cinfo->output_scanline));
      jpeg_read_scanlines(cinfo, &row, 1);
      if (cmyk) CmykToRgb32(row, cinfo->output_width, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    return Outcome::Decoded;
  }

  // Only the window, and of the rows above it only what skipping them takes. The columns reach one block
  // further each way: smoothed chroma at the edge of a crop lacks its neighbour and would differ from a
  // whole decode's. libjpeg-turbo widens them to whole blocks on the left by itself.
  const int margin = kMaxBlockSize;
  JDIMENSION left = JDIMENSION(qMax(window.left() - margin, 0));
  JDIMENSION width = JDIMENSION(qMin(window.right() + 1 + margin, whole.width())) - left;
  jpeg_crop_scanline(cinfo, &left, &width);
  rowBuffer->data = static_cast<uchar*>(std::malloc(size_t(width) * 4));
  if (!rowBuffer->data) return Outcome::OutOfMemory;
  if (window.top() > 0) jpeg_skip_scanlines(cinfo, JDIMENSION(window.top()));
  const size_t skip = size_t(JDIMENSION(window.left()) - left) * 4;
  for (int y = 0; y < window.height(); ++y) {
    JSAMPROW row = rowBuffer->data;
    jpeg_read_scanlines(cinfo, &row, 1);
    // Only once the first row is read: reading it gave back the coefficients of the rows above it.
    if (y == 0) {
      part->pixels = QImage(window.size(), QImage::Format_RGB32);
      if (part->pixels.isNull()) return Outcome::OutOfMemory;
    }
    if (cmyk) CmykToRgb32(row, width, cinfo->saw_Adobe_marker);
    std::memcpy(part->pixels.scanLine(y), row + skip, size_t(window.width()) * 4);
  }
  // The rows below the window are skipped to the end, so that a truncated file is found here as well.
  if (cinfo->output_scanline < cinfo->output_height)
    jpeg_skip_scanlines(cinfo, cinfo->output_height - cinfo->output_scanline);
  jpeg_finish_decompress(cinfo);
  return Outcome::Decoded;
}

JpegPart Decode(const Request& request, unsigned long size, QString* cause) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.emit_message = EmitMessage;
  errors.message[0] = '\0';
  jpeg_progress_mgr progress{};
  progress.progress_monitor = MonitorScans;

  JpegPart part;
  QByteArray icc;
  RowBuffer rowBuffer;
  CoefficientStore coefficients;
  Outcome outcome =
      DecodeInto(&cinfo, &errors, &progress, request, size, &part, &icc, &rowBuffer, &coefficients);
  const qint64 width = cinfo.image_width, height = cinfo.image_height;
  const bool cmykSource = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  jpeg_destroy_decompress(&cinfo);
  if (outcome == Outcome::Failed && errors.base.msg_code == JERR_OUT_OF_MEMORY) outcome = Outcome::OutOfMemory;

  switch (outcome) {
    case Outcome::Decoded:
      // A CMYK profile means nothing to Qt; the pixels are RGB by now anyway.
      if (!icc.isEmpty() && !cmykSource) part.pixels.setColorSpace(QColorSpace::fromIccProfile(icc));
      return part;
    case Outcome::Failed:
      if (errors.base.msg_code == JERR_BAD_PRECISION) {
        *cause = QStringLiteral("JPEG pictures with %1-bit samples are not supported")
                     .arg(errors.base.msg_parm.i[0]);
      } else {
        *cause = QString::fromLatin1(errors.message);
      }
      break;
    case Outcome::TooLarge:
      *cause = TooLargeCause(width, height);
      break;
    case Outcome::OutOfMemory:
      *cause = QStringLiteral("Not enough memory for the picture (%1 x %2 pixels)").arg(width).arg(height);
      break;
  }
  return {};
}

}  // namespace

QImage DecodeJpeg(QByteArrayView data, QString* cause) {
  Request request;
  request.data = reinterpret_cast<const JOCTET*>(data.data());
  return Decode(request, static_cast<unsigned long>(data.size()), cause).pixels;
}

JpegPart DecodeJpegPart(FILE* file, const JpegWindowChooser& choose, QString* cause) {
  Request request;
  request.file = file;
  request.choose = &choose;
  return Decode(request, 0, cause);
}

JpegPart ReadJpegHeader(FILE* file, QString* cause) {
  Request request;
  request.file = file;
  request.headerOnly = true;
  return Decode(request, 0, cause);
}

JpegPart DecodeJpegReduced(FILE* file, QSize atLeast, QString* cause) {
  Request request;
  request.file = file;
  request.atLeast = atLeast.expandedTo(QSize(1, 1));
  return Decode(request, 0, cause);
}

}  // namespace picture
