#pragma once
// Builds ZIP archives byte by byte for the tests of game bundles: libzip writes the archive, and the
// patches make what no writer would (a name leading out, a lying size, a wrong CRC, an encrypted flag).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zip_crafting {

struct Item {
  std::string name;
  std::string bytes;
  bool deflate = false;
  // Unix file type and permissions kept in the entry's external attributes (S_IFLNK | 0777, say).
  std::optional<std::uint32_t> unixMode = std::nullopt;
};

// The archive's bytes.
std::string Zip(const std::vector<Item>& items);

// Offsets of an entry's local and central headers, found by its name; throws when it is not there.
struct Headers {
  std::size_t local;
  std::size_t central;
};
Headers Find(const std::string& zip, const std::string& name);

// Fields patched in both headers of the entry.
void SetFlags(std::string& zip, const std::string& name, std::uint16_t orBits);
void SetSize(std::string& zip, const std::string& name, std::uint32_t uncompressed);
// Renames the entry in both headers; the new name must be as long as the old.
void Rename(std::string& zip, const std::string& name, const std::string& newName);
// Flips a byte of the entry's data.
void SpoilData(std::string& zip, const std::string& name);

}  // namespace zip_crafting
