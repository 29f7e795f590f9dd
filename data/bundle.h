#pragma once
// Game bundles: a game shared as one file. A bundle (".pxz") is a ZIP archive holding the game file
// "<game name>.pxg", byte for byte, and every picture its entries name, under their names in the photo
// folder, at the archive's top level. An archive whose entries all lie in one folder is read as well.
#include <cstdint>
#include <string>
#include <vector>

#include "data/MSubory.h"
#include "data/errors.h"

// A bundle refused as damaged or dangerous: "Balík hry je poškodený alebo nebezpečný: <cause>."
class BundleError : public PortrixError {
public:
  explicit BundleError(const std::string& cause);
};

// A picture that the game names is missing from the photo folder, so no bundle was written.
class MissingPictureError : public PortrixError {
public:
  explicit MissingPictureError(const std::string& fileName);
};

// Writes the game file at gamePath and every picture its entries name (from PhotoFolder, pictures stored
// without recompression) as the bundle target. The bundle is written beside target under a temporary
// name and put in its place when complete and on disk. onBlock runs now and then with the bytes packed so
// far and the whole; it may throw, which stops the export. Raises IoError when a file cannot be read or
// written and MissingPictureError before writing anything; either way no file is left behind and an old
// target stays as it was.
void WriteBundle(const std::string& gamePath, const std::string& target, const CopyProgress& onBlock = {});

// What importing a bundle would do, found without writing anything.
struct BundlePlan {
  // A file of the bundle compared with the photo folder's file of that name.
  enum class Found { Missing, Same, Different };
  struct File {
    std::string name;  // in the photo folder
    std::string entry;  // in the archive, less the one folder that may hold everything
    std::uint64_t index = 0;  // in the archive
    std::uint64_t size = 0;
    Found found = Found::Missing;
  };

  std::string bundle;
  // The game's name: the game file's name less ".pxg".
  std::string gameName;
  File game;
  // The pictures of the game that the bundle holds, each once; those it lacks are in the photo folder.
  std::vector<File> pictures;

  int DifferentPictures() const;
};

// Checks the bundle whole, every byte to be unpacked read and its CRC checked, and compares its files
// with the photo folder. Raises BundleError for a damaged or dangerous bundle (a name that would lead out
// of the photo folder or that the editor would refuse, a link or device entry, too many entries, no game
// file or more than one, sizes or a compression ratio of a ZIP bomb, an encrypted entry, a game that
// names a picture found neither in the bundle nor in the photo folder), IoError when it cannot be read.
// onBlock runs per block read with the bytes read so far and the whole; what it throws comes out.
BundlePlan InspectBundle(const std::string& bundle, const CopyProgress& onBlock = {});

// Unpacks the bundle of the plan into the photo folder, creating the folder when missing: the pictures
// that are not there, those that differ when replacePictures, and the game file when it is not there or
// differs and replaceGame. Every file is written whole before any is put in place; on a failure (or an
// exception from onBlock) what this import wrote is removed and the photo folder is as before. Returns
// the path of the game file. Raises BundleError when the bundle changed since InspectBundle, IoError.
std::string ImportBundle(const BundlePlan& plan, bool replacePictures, bool replaceGame,
                         const CopyProgress& onBlock = {});

// True for a name ending in ".pxz", in any letter case.
bool IsBundlePath(const std::string& path);
