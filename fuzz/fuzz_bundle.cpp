// The bundle reader on any bytes: it refuses the bundle and writes nothing, or unpacks it, and then
// only plain files land in the photo folder and nothing anywhere else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/bundle.h"
#include "data/game_file.h"
#include "fuzz/check.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A folder of its own for the whole run, removed at the end.
  static const struct Scratch {
    Scratch() {
      std::string pattern = (fs::temp_directory_path() / "portrix-fuzz-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) std::abort();
      path = pattern;
    }
    ~Scratch() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
    fs::path path;
  } scratch;
  const fs::path& root = scratch.path;
  const fs::path bundle = root / "hra.pxz";
  PhotoFolder = (root / "fotky").string();
  fs::remove_all(PhotoFolder);
  std::ofstream(bundle, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));

  bool imported = false;
  try {
    ImportBundle(InspectBundle(bundle.string()), true, true);
    imported = true;
  } catch (const PortrixError&) {
  }
  for (const auto& item : fs::directory_iterator(root)) FUZZ_CHECK(item.path() == bundle || item.path() == PhotoFolder);
  if (!imported) {
    FUZZ_CHECK(!fs::exists(PhotoFolder));
    return 0;
  }
  bool game = false;
  for (const auto& item : fs::directory_iterator(PhotoFolder)) {
    FUZZ_CHECK(item.is_regular_file() && !item.is_symlink());
    const std::string name = item.path().filename().string();
    FUZZ_CHECK(name.rfind(".portrix-", 0) != 0);
    game = game || name.ends_with(".pxg");
  }
  FUZZ_CHECK(game);
  return 0;
}
