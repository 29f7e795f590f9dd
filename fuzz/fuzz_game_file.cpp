// The game-file reader on any bytes, and what the writer makes of its entries read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/cp1250.h"
#include "data/game_file.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> entries = ParseGameFile(bytes);

  for (const std::string& entry : entries) {
    FUZZ_CHECK(IsValidUtf8(entry));
    FUZZ_CHECK(entry.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(!entry.starts_with('\x1A'));  // a line starting with Ctrl-Z ends the file
  }
  FUZZ_CHECK(entries.size() <= std::size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);

  // A UTF-8 file without CR and Ctrl-Z comes back line for line.
  if (IsValidUtf8(bytes) && bytes.find_first_of("\r\x1A") == std::string_view::npos) {
    std::string lines;
    for (const std::string& entry : entries) lines += entry + "\n";
    std::string expected(bytes);
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    FUZZ_CHECK(lines == expected);
  }

  // Every byte string is Windows-1250 text, so the conversion must give the same bytes back.
  const std::string asUtf8 = Cp1250ToUtf8(bytes);
  FUZZ_CHECK(IsValidUtf8(asUtf8));
  const std::optional<std::string> back = Utf8ToCp1250(asUtf8);
  FUZZ_CHECK(back && *back == bytes);

  // The game that the writer saves from these entries reads back as the same entries.
  const std::string written = GameFileBytes(entries);
  FUZZ_CHECK(ParseGameFile(written) == entries);
  return 0;
}
