/*
 * Makes ZIP archives with libzip through a temporary file, then patches their bytes in place. Find
 * locates an entry's local and central headers by name, and each setter rewrites the same field in
 * both, so whichever header a reader trusts carries the change.
 */
#include "tests/support/zip_crafting.h"

#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace zip_crafting {
namespace {

std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string Zip(const std::vector<Item>& items) {
  char path[] = "/tmp/portrix-zip-XXXXXX";
  // mkstemp only reserves a unique name; the file is closed, and ZIP_TRUNCATE starts an empty
  // archive in it.
  const int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  ::close(fd);
  int error = 0;
  zip_t* zip = zip_open(path, ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("zip_open");
  for (const Item& item : items) {
    // With freep 0, libzip never frees item.bytes, which stay owned by items.
    zip_source_t* source = zip_source_buffer(zip, item.bytes.data(), item.bytes.size(), 0);
    const zip_int64_t index = zip_file_add(zip, item.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // A failed add leaves the source with the caller, so it is freed here.
      zip_source_free(source);
      zip_discard(zip);
      throw std::runtime_error("zip_file_add " + item.name);
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), item.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    // The Unix mode goes in the high 16 bits of the external attributes.
    if (item.unixMode)
      zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, *item.unixMode << 16);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("zip_close");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::remove(path);
  return bytes;
}

Headers Find(const std::string& zip, const std::string& name) {
  std::optional<std::size_t> local, central;
  // Scans every offset for both signatures and keeps the first match of each: a local header has
  // its name length at 26 and its name at 30, a central header at 28 and 46.
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (zip.compare(at, 4, "PK\x03\x04") == 0 && !local && zip.compare(at + 30, U16(zip, at + 26), name) == 0 &&
        U16(zip, at + 26) == name.size())
      local = at;
    if (zip.compare(at, 4, "PK\x01\x02") == 0 && !central && U16(zip, at + 28) == name.size() &&
        zip.compare(at + 46, name.size(), name) == 0)
      central = at;
  }
  if (!local || !central) throw std::runtime_error("no entry " + name);
  return {*local, *central};
}

void SetFlags(std::string& zip, const std::string& name, std::uint16_t orBits) {
  const Headers h = Find(zip, name);
  // The general-purpose flags sit at 6 in the local header and at 8 in the central one; bit 0
  // marks encryption.
  Put16(zip, h.local + 6, U16(zip, h.local + 6) | orBits);
  Put16(zip, h.central + 8, U16(zip, h.central + 8) | orBits);
}

void SetSize(std::string& zip, const std::string& name, std::uint32_t uncompressed) {
  const Headers h = Find(zip, name);
  // Only the uncompressed size changes; the CRC and the data stay.
  Put32(zip, h.local + 22, uncompressed);
  Put32(zip, h.central + 24, uncompressed);
}

void Rename(std::string& zip, const std::string& name, const std::string& newName) {
  if (newName.size() != name.size()) throw std::runtime_error("names of different lengths");
  const Headers h = Find(zip, name);
  // Equal lengths keep every later offset and both name-length fields right.
  zip.replace(h.local + 30, name.size(), newName);
  zip.replace(h.central + 46, name.size(), newName);
}

void SpoilData(std::string& zip, const std::string& name) {
  const Headers h = Find(zip, name);
  // Data begins after the 30-byte header, the name and the extra field: "a.txt" with no extra
  // field starts at local + 35, and XOR 0x5A changes that first byte.
  const std::size_t data = h.local + 30 + U16(zip, h.local + 26) + U16(zip, h.local + 28);
  zip[data] = static_cast<char>(zip[data] ^ 0x5A);
}

}  // namespace zip_crafting
