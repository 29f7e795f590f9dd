// Writes the seed corpus for the fuzzers into the folder given: small valid game files in both
// encodings, game bundles, text pieces, small pictures of the variants the loader reads, metafiles, and
// the phones' server's requests and frames.
#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "data/bundle.h"
#include "data/game_file.h"
#include "tests/support/heif_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/metafile_writer.h"
#include "tests/support/photo_writer.h"

namespace {

// Any failure to open the file or a short write prints the path and ends the whole run with status
// 1; seeds already written stay on disk.
void Write(const QString& folder, const QString& name, const QByteArray& bytes) {
  QFile file(folder + "/" + name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
    std::exit(1);
  }
}

// Copies with the explicit size, so NUL bytes inside the text seeds survive.
QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

// Colour stripes and a gradient: some detail for the entropy coder, in a few hundred bytes.
QImage Pattern(int w, int h) {
  // Red rises with x and green with y, while blue switches between 0 and 200 every three columns:
  // at w = 16, x = 8 gives red 127 and blue 0, since 8 / 3 = 2 is even.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x / 3 % 2) * 200));
  }
  return image;
}

// A quality of -1 leaves the choice to Qt's writer; a format Qt cannot write ends the run with
// status 1.
QByteArray Save(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) {
    std::fprintf(stderr, "fuzz_seeds: Qt wrote no %s\n", format);
    std::exit(1);
  }
  return bytes;
}

QByteArray SaveBmp(const QImage& image) { return Save(image, "bmp"); }

// A 13×7 picture whose palette runs from blue to red over the given number of entries, with pixel
// (x, y) taking index (x + y) % colours. colours must be at least 2, since the palette step
// divides by colours - 1; with 2, the entries are (0,80,255) and (255,80,0).
QImage Indexed(int colours, QImage::Format format) {
  QImage image(13, 7, format);
  QList<QRgb> palette;
  for (int i = 0; i < colours; ++i)
    palette.append(qRgb(i * 255 / (colours - 1), 80, 255 - i * 255 / (colours - 1)));
  image.setColorTable(palette);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, uint((x + y) % colours));
  }
  return image;
}

// A BMP file with the given info header, palette and pixel bytes, the offsets filled in.
QByteArray BmpFile(const QByteArray& infoHeader, const QByteArray& palette, const QByteArray& pixels) {
  // The 14-byte file header holds "BM", the total size at offset 2 and the pixel offset at offset
  // 10. For CoreBmp, the start is 14 + 12 = 26 and the size is 26 + 24 = 50.
  QByteArray bytes(14, '\0');
  bytes[0] = 'B', bytes[1] = 'M';
  const quint32 start = quint32(14 + infoHeader.size() + palette.size());
  qToLittleEndian<quint32>(start + quint32(pixels.size()), bytes.data() + 2);
  qToLittleEndian<quint32>(start, bytes.data() + 10);
  return bytes + infoHeader + palette + pixels;
}

// A 40-byte BITMAPINFOHEADER with planes 1 and the given bit depth, compression and colours used;
// every other field stays zero. Compression 0 is uncompressed, 1 is RLE8 and 2 is RLE4.
QByteArray InfoHeader(qint32 width, qint32 height, quint16 bits, quint32 compression, quint32 colours) {
  QByteArray header(40, '\0');
  char* p = header.data();
  qToLittleEndian<quint32>(40, p);
  qToLittleEndian<qint32>(width, p + 4);
  qToLittleEndian<qint32>(height, p + 8);
  qToLittleEndian<quint16>(1, p + 12);
  qToLittleEndian<quint16>(bits, p + 14);
  qToLittleEndian<quint32>(compression, p + 16);
  qToLittleEndian<quint32>(colours, p + 32);
  return header;
}

// The OS/2 BITMAPCOREHEADER: 16-bit sizes, a palette of 3-byte entries.
QByteArray CoreBmp() {
  QByteArray header(12, '\0');
  qToLittleEndian<quint32>(12, header.data());
  qToLittleEndian<quint16>(3, header.data() + 4);
  qToLittleEndian<quint16>(2, header.data() + 6);
  qToLittleEndian<quint16>(1, header.data() + 8);
  qToLittleEndian<quint16>(24, header.data() + 10);
  // Width 3 at 24 bits is 9 bytes a row, padded to 12, so two rows take 24 bytes.
  const QByteArray pixels("\x00\x00\xff\x00\xff\x00\xff\x00\x00\x00\x00\x00"
                          "\xff\xff\xff\x80\x80\x80\x10\x20\x30\x00\x00\x00", 24);
  return BmpFile(header, {}, pixels);
}

QByteArray Palette(int colours) {
  QByteArray palette;
  for (int i = 0; i < colours; ++i)
    palette.append(char(i * 16)).append(char(255 - i * 16)).append('\x40').append('\0');
  return palette;
}

// Run-length encoded 8 and 4 bits: runs, an absolute run, a delta, line ends and the end of the picture.
QByteArray Rle8Bmp() {
  // 03 01 paints three pixels of index 1, 00 03 opens an absolute run of three indices, 00 00 ends
  // a line, 00 02 moves by a delta and 00 01 ends the picture.
  const QByteArray pixels("\x03\x01\x00\x03\x02\x03\x04\x00\x00\x00\x02\x01\x01\x02\x02\x00\x00\x00\x01", 19);
  return BmpFile(InfoHeader(6, 3, 8, 1, 16), Palette(16), pixels);
}

QByteArray Rle4Bmp() {
  // In 4 bits, 05 12 paints five pixels alternating indices 1 and 2, and 00 04 34 56 is an
  // absolute run of the four nibbles 3, 4, 5 and 6.
  const QByteArray pixels("\x05\x12\x00\x00\x00\x04\x34\x56\x00\x00\x06\x78\x00\x01", 14);
  return BmpFile(InfoHeader(6, 3, 4, 2, 16), Palette(16), pixels);
}

// Rows stored top first, as a negative height says.
QByteArray TopDownBmp() {
  QByteArray pixels;
  // Two 24-bit pixels make 6 bytes, padded to 8 per row.
  for (int y = 0; y < 3; ++y) pixels.append("\x10\x20\x30\x40\x50\x60\x00\x00", 8);
  return BmpFile(InfoHeader(2, -3, 24, 0, 0), {}, pixels);
}

// HEIC and AVIF with the rotations, colour descriptions and alpha that phones write.
void WriteHeifs(const QString& folder) {
  const QImage pattern = Pattern(16, 8);
  HeifOptions turned;
  turned.orientation = 6;
  HeifOptions profiled;
  profiled.icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
  HeifOptions described;
  described.nclxPrimaries = 12;
  HeifOptions transparent;
  transparent.alpha = true;
  const struct {
    const char* name;
    HeifCodec codec;
    HeifOptions options;
  } heifs[] = {
      {"plain.heic", HeifCodec::Hevc, {}},      {"turned.heic", HeifCodec::Hevc, turned},
      {"p3.heic", HeifCodec::Hevc, profiled},   {"nclx.heic", HeifCodec::Hevc, described},
      {"alpha.heic", HeifCodec::Hevc, transparent}, {"plain.avif", HeifCodec::Av1, {}},
  };
  for (const auto& h : heifs) {
    // An empty encoding writes no seed, so only the variants that the encoder produced reach the
    // corpus.
    const QByteArray bytes = EncodeHeif(pattern.convertToFormat(QImage::Format_ARGB32), h.codec, h.options);
    if (!bytes.isEmpty()) Write(folder, h.name, bytes);
  }
}

// WebP, TIFF, GIF and a JPEG with what phones and cameras add to them: EXIF orientation and profiles.
void WritePhotos(const QString& folder) {
  const QImage pattern = Pattern(16, 8);
  QImage p3 = pattern;
  p3.setColorSpace(QColorSpace::DisplayP3);
  // The Display P3 profile is shared by the P3 TIFF, the extended WebP and the JPEG.
  const QByteArray icc = p3.colorSpace().iccProfile();
  Write(folder, "lossless.webp", Save(pattern, "webp", 100));
  Write(folder, "lossy.webp", Save(pattern, "webp", 50));
  Write(folder, "extended.webp", WebpWith(Save(pattern, "webp", 100), pattern.size(), icc, ExifBlock(8)));
  Write(folder, "plain.tif", Save(pattern, "tiff"));
  Write(folder, "p3.tif", Save(p3, "tiff"));
  QList<QRgb> palette{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
  QImage frame(8, 4, QImage::Format_RGB32);
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) frame.setPixel(x, y, palette[(x + y) % 4]);
  }
  // Two frames over a four-colour palette, the second mirrored left to right.
  Write(folder, "two-frames.gif", Gif({frame, frame.mirrored(true, false)}, palette));
  // The JPEG gets orientation 6 and the P3 profile on top of a quality-50 encoding.
  Write(folder, "turned.jpg",
        JpegWithProfile(JpegWithOrientation(EncodeJpeg(pattern, JpegColour::Rgb, 50), 6), icc));
}

void WriteGames(const QString& folder) {
  const std::vector<std::vector<std::string>> games = {
      {"Jozef Novák (JPG)", "Mária Kováčová (jpeg)"},      // Windows-1250
      {"Ján (jpg)", "Señor Ďurčo (png)", "Ľudo 😀 (jpg)"},  // UTF-8: a character outside the code page
      {"RÚŽENA (jpg)"},                                    // UTF-8: Windows-1250 bytes would look like UTF-8
      {"„Ježo“ – € (bmp)", "", "  ", "Jozef (ml.) Novák (jpg)"},
      {},
  };
  int i = 0;
  for (const auto& game : games) Write(folder, QString("game%1.pxg").arg(i++), Bytes(GameFileBytes(game)));
  // Raw files beyond GameFileBytes: bare LF line ends, Ctrl-Z bytes, a UTF-8 BOM, and lines that
  // mix encodings.
  Write(folder, "lf.pxg", "A (jpg)\nB (png)\n");
  Write(folder, "ctrl-z.pxg", "A (jpg)\r\n\x1A" "B\r\n\x1A");
  Write(folder, "bom.pxg", "\xEF\xBB\xBF" "A (jpg)\r\n");
  Write(folder, "unassigned.pxg", "\x81\x83\x88\x90\x98\xE1 (jpg)\r\n");
  Write(folder, "mixed.pxg", "\xC3\xA1 (jpg)\r\n\xE1 (jpg)\r\n");
}

// Bundles as the game writes them: one with a picture, one with the same picture twice and an empty game.
void WriteBundles(const QString& folder) {
  const QString photos = folder + "/fotky";
  QDir(photos).mkpath(".");
  // PhotoFolder is pointed at the temporary folder before the bundles are written from the game
  // files in it.
  PhotoFolder = photos.toStdString();
  Write(photos, "Jozef.jpg", Save(Pattern(8, 6), "jpg"));
  Write(photos, "Hra.pxg", Bytes(GameFileBytes({"Jozef (jpg)", "Jozef (jpg)"})));
  Write(photos, "Prazdna.pxg", "");
  WriteBundle((photos + "/Hra.pxg").toStdString(), (folder + "/hra.pxz").toStdString());
  WriteBundle((photos + "/Prazdna.pxg").toStdString(), (folder + "/prazdna.pxz").toStdString());
  // The pictures and game files are removed, so only the two bundles stay in this corpus.
  QDir(photos).removeRecursively();
}

void WriteTexts(const QString& folder) {
  // FuzzedDataProvider's pieces: a string ends at a backslash followed by another byte; numbers come
  // from the end.
  using namespace std::string_literals;  // the numbers hold NUL bytes
  // Each seed reads as the fuzz_text fields in order: "ab\\xaabbabab\\x" gives what "ab" and text
  // "aabbabab", where "ab" occurs at positions 1, 4 and 6, a count of 3. The trailing bytes feed
  // the numbers read from the end.
  const std::vector<std::string> texts = {
      "(\\xJozef (ml.) Nov\xC3\xA1k (jpg)\\x\x02\x00\x00\x01\x00\x01\x02\x03\x04\x05\x06\x07\x08"s,
      "ab\\xaabbabab\\x\x03\x01\x7f\xff\xff\xff"s,
      "$\\x  -2147483648 \\x\x01\x80\x00\x00\x00"s,
      ".\\x0x7FFFFFFF\\x",
      "((\\x" + std::string(300, '(') + " (jpg)\\x\xff\x01",
      "\xC5\xA5\\x\xC5\xA5u\xC5\xA5 (\xC5\xA5\\x",
  };
  int i = 0;
  for (const std::string& text : texts) Write(folder, QString("text%1").arg(i++), Bytes(text));
}

void WritePictures(const QString& folder) {
  // 17 by 9 fills no whole 8- or 16-pixel block on either side, so the edge blocks are partial.
  const QImage pattern = Pattern(17, 9);
  using Configure = std::function<void(jpeg_compress_struct&)>;
  // The entries vary the colour model and the libjpeg settings: 1×1 sampling on the first
  // component, progressive scans, a restart marker after every MCU, arithmetic coding and
  // optimized Huffman tables.
  const struct {
    const char* name;
    JpegColour colour;
    Configure configure;
  } jpegs[] = {
      {"colour.jpg", JpegColour::Rgb, {}},
      {"colour444.jpg", JpegColour::Rgb,
       [](jpeg_compress_struct& c) { c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1; }},
      {"grey.jpg", JpegColour::Grey, {}},
      {"progressive.jpg", JpegColour::Rgb, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }},
      {"cmyk.jpg", JpegColour::Cmyk, {}},
      {"ycck.jpg", JpegColour::Ycck, {}},
      {"restarts.jpg", JpegColour::Rgb, [](jpeg_compress_struct& c) { c.restart_interval = 1; }},
      {"arithmetic.jpg", JpegColour::Rgb, [](jpeg_compress_struct& c) { c.arith_code = TRUE; }},
      {"optimized.jpg", JpegColour::Rgb, [](jpeg_compress_struct& c) { c.optimize_coding = TRUE; }},
  };
  // Quality 50 keeps the seeds small; a K of 200 gives the CMYK conversion some black to work with.
  for (const auto& j : jpegs) Write(folder, j.name, EncodeJpeg(pattern, j.colour, 50, j.configure, 200));

  // The BMPs cover Qt's writer at 24 and 32 bits, 8-bit palettes and 1-bit pictures, together with
  // the hand-built core, RLE and top-down files that Qt does not write.
  Write(folder, "rgb24.bmp", SaveBmp(pattern));
  Write(folder, "argb32.bmp", SaveBmp(pattern.convertToFormat(QImage::Format_ARGB32)));
  Write(folder, "palette8.bmp", SaveBmp(Indexed(256, QImage::Format_Indexed8)));
  Write(folder, "palette4.bmp", SaveBmp(Indexed(16, QImage::Format_Indexed8)));
  Write(folder, "mono.bmp", SaveBmp(Indexed(2, QImage::Format_Mono)));
  Write(folder, "core.bmp", CoreBmp());
  Write(folder, "rle8.bmp", Rle8Bmp());
  Write(folder, "rle4.bmp", Rle4Bmp());
  Write(folder, "top-down.bmp", TopDownBmp());
}

}  // namespace

// Metafiles with a record of each common kind: mapping, objects, shapes, text, a path and bitmaps.
void WriteMetafiles(const QString& wmfFolder, const QString& emfFolder) {
  // A 2×2 picture with four distinct colours, so that any flip or channel swap in the bitmap
  // records changes the result.
  QImage quad(2, 2, QImage::Format_RGB32);
  quad.setPixel(0, 0, qRgb(255, 0, 0)), quad.setPixel(1, 0, qRgb(0, 255, 0));
  quad.setPixel(0, 1, qRgb(0, 0, 255)), quad.setPixel(1, 1, qRgb(255, 255, 255));
  // Each Add returns the writer, so records chain. Add takes the parameter words, while AddRaw
  // takes prebuilt bytes for records that carry strings or bitmaps.
  WmfWriter wmf(QRect(0, 0, 400, 300), 1440, 4);
  wmf.Add(0x020C, {300, 400}).Add(0x02FC, {0, 0xff, 0, 0}).Add(0x012D, {0}).Add(0x02FA, {0, 3, 0, 0, 0}).Add(0x012D, {1});
  wmf.Add(0x041B, {100, 100, 10, 10}).Add(0x0418, {200, 300, 100, 150}).Add(0x0324, {3, 10, 10, 90, 10, 10, 90});
  wmf.Add(0x081A, {10, 300, 290, 300, 290, 390, 210, 210}).Add(0x001E, {}).Add(0x0416, {50, 50, 0, 0}).Add(0x0127, {-1});
  wmf.AddRaw(0x02FB, Words({-20, 0, 450, 450, 700}) + QByteArray("\0\0\0\xee\0\0\0\0Arial", 13));
  wmf.Add(0x012D, {2}).AddRaw(0x0A32, Words({40, 40, 3, 6, 0, 0, 80, 80}) + QByteArray("\xe8" "a\x9a\0", 4) + Words({9, 9, 9}));
  wmf.AddRaw(0x0F43, Dwords({0x00CC0020}) + Words({0, 2, 2, 0, 0, 40, 40, 200, 200}) + PackedDib(quad, 8, false, true));
  Write(wmfFolder, "shapes.wmf", wmf.Bytes());
  Write(wmfFolder, "bitmap4.wmf", WmfWriter().Add(0x020C, {8, 8}).AddRaw(0x0B41, Dwords({0x008800C6}) +
                                   Words({2, 2, 0, 0, 8, 8, 0, 0}) + PackedDib(quad, 4)).Bytes());

  EmfWriter emf({200, 150}, 4);
  emf.Add(39, {1, 0, 0x00ff00, 2}).Add(37, {1}).Add(37, {0x80000007});
  // Each point packs x in the low 16 bits and y in the high 16 bits, so 10 | 100 << 16 is (10,
  // 100).
  emf.Add(86, {0, 0, 0, 0, 3, 10 | 10 << 16, 100 | 10 << 16, 10 | 100 << 16});
  emf.Add(59, {}).Add(27, {20, 20}).Add(54, {120, 20}).Add(55, {20, 20, 120, 120, 120, 70, 20, 70}).Add(61, {});
  emf.Add(60, {}).Add(63, {0, 0, 0, 0});
  // Six floats make the 24-byte matrix: a turn of about 45 degrees and a shift of 50 along x.
  const float turn[6] = {0.7f, 0.7f, -0.7f, 0.7f, 50, 0};
  emf.AddRaw(36, QByteArray(reinterpret_cast<const char*>(turn), 24) + Dwords({2}));
  emf.Add(95, {2, 0, 0, 0, 0, 0x10000 | 0x200 | 0x2000 | 7, 6, 0, 0xff0000, 0, 2, 10, 5}).Add(37, {2});
  emf.Add(85, {0, 0, 0, 0, 4, 0, 50 | 80 << 16, 100 | 0 << 16, 150 | 80 << 16});
  // "Arial" as five 16-bit characters plus 54 zero bytes fills a 64-byte face name, which is 32
  // UTF-16 units.
  QByteArray font = Dwords({-16, 0, 300, 0, 400, 0, 0}) + Words({'A', 'r', 'i', 'a', 'l'}) + QByteArray(54, '\0');
  emf.AddRaw(82, Dwords({3}) + font).Add(37, {3});
  emf.AddRaw(84, Dwords({0, 0, 0, 0, 1, 0, 0, 30, 30, 3, 8 + 68, 2, 0, 0, 50, 50, 8 + 68 + 8}) +
                     Words({0x17d, 'a', 'b', 0}) + Dwords({8, 8, 8}));
  const QByteArray dib = PackedDib(quad, 32);
  // dib.size() - 40 is the packed bitmap's size less a 40-byte header.
  emf.AddRaw(81, Dwords({0, 0, 0, 0, 150, 100, 0, 0, 2, 2, 80, 40, 120, dib.size() - 40, 0, 0x00CC0020, 30, 30}) + dib);
  Write(emfFolder, "shapes.emf", emf.Bytes());
}

// A client's frame, masked.
QByteArray ClientFrame(int first, const QByteArray& payload) {
  QByteArray frame;
  // The second byte sets the mask bit with the length in its low bits, so only payloads under 126
  // bytes fit.
  frame.append(char(first)).append(char(0x80 | payload.size()));
  const char mask[4] = {0x1f, 0x2e, 0x3d, 0x4c};
  frame.append(mask, 4);
  // Each payload byte is XORed with the key byte at i % 4, as clients must mask.
  for (qsizetype i = 0; i < payload.size(); ++i) frame.append(char(payload[i] ^ mask[i % 4]));
  return frame;
}

// The phones' server's input: a request head, the byte that ends it for the fuzzer's reader, and
// frames: a move, a ping, a message in two fragments, a close.
void WritePhones(const QString& folder) {
  const QByteArray head =
      "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:8470\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://127.0.0.1:8470\r\n\r\n";
  // 0x81 is a final text frame and 0x89 a ping. 0x01 then 0x80 send one text message in two
  // fragments, and 0x88 closes with code 1000 (0x03e8).
  const QByteArray frames = ClientFrame(0x81, R"({"t":"tile","r":1,"c":1})") + ClientFrame(0x89, "p") +
                            ClientFrame(0x01, R"({"t":)") + ClientFrame(0x80, R"("pass"})") +
                            ClientFrame(0x88, QByteArray("\x03\xe8", 2));
  // "\\x" ends the head for the harness's string reader. The harness takes its cut counts from the
  // end of the data, so the close frame's last bytes feed them.
  Write(folder, "upgrade", head + "\\x" + frames);
  // A plain page request with a zero Content-Length, with no frames after the head.
  Write(folder, "page", "GET /?kod=1234 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n\\x");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  // One subfolder for each fuzzer's corpus. A folder that cannot be made shows up as a failed
  // Write, which ends the run.
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (const char* part : {"game_file", "bundle", "text", "picture", "heif", "photo", "wmf", "emf", "phones"})
    QDir(root).mkpath(part);
  WriteGames(root + "/game_file");
  WriteBundles(root + "/bundle");
  WriteTexts(root + "/text");
  WritePictures(root + "/picture");
  WriteHeifs(root + "/heif");
  WritePhotos(root + "/photo");
  WriteMetafiles(root + "/wmf", root + "/emf");
  WritePhones(root + "/phones");
  return 0;
}
