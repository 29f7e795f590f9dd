/*
 * Tests exporting and importing game bundles. WriteBundle packs a game file and the pictures it
 * names from the photo folder into a ZIP archive and reports progress as done/total bytes.
 * InspectBundle reads an archive into a BundlePlan that marks the game and each picture as
 * Missing, Same or Different against the photo folder. ImportBundle then applies that plan, with
 * two yes/no answers for replacing what differs. The tests check a byte-exact round trip, both
 * answers to conflicts, and refusal of hostile archives with a Slovak cause. They also check that
 * a missing picture, a full disk, a read-only folder or a throwing progress callback leaves no
 * stray file and the folder as it was.
 */
#include "data/bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/game_file.h"
#include "tests/data/scratch.h"
#include "tests/support/zip_crafting.h"

namespace {

namespace fs = std::filesystem;
using scratch::Names;
using scratch::Pattern;
using scratch::ReadBytes;
using scratch::WriteBytes;
using zip_crafting::Item;
using Found = BundlePlan::Found;

// Every file of a folder with its bytes: what an import must leave as it was.
std::map<std::string, std::string> Contents(const std::string& folder) {
  // Only the top level is read, because directory_iterator does not descend. A folder that does
  // not exist gives an empty map, so a test can compare against a folder it removed.
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& item : fs::directory_iterator(folder)) files[item.path().filename()] = ReadBytes(item.path());
  return files;
}

// The bytes of a game file for these entries, as the editor writes them.
std::string Game(const std::vector<std::string>& entries) { return GameFileBytes(entries); }

// Each test gets a fresh scratch folder. PhotoFolder, which the import writes into (its returned
// paths start with it), points at "fotky" below it during the test and is cleared again in
// TearDown.
class Bundle : public testing::Test {
protected:
  void SetUp() override { PhotoFolder = work_ / "fotky"; }
  void TearDown() override { PhotoFolder.clear(); }

  // A file in the photo folder, which is created for it.
  void Photo(const std::string& name, const std::string& bytes) {
    // create_directories does nothing when the folder already exists, so several photos can be
    // added one after another.
    fs::create_directories(PhotoFolder);
    WriteBytes(PhotoFolder + "/" + name, bytes);
  }
  std::string Bytes(const std::string& name) { return ReadBytes(PhotoFolder + "/" + name); }
  std::string Saved(const std::string& bundleBytes) {
    // Every saved bundle goes to the same hra.pxz and overwrites the one before. The hostile test
    // relies on this when it expects only "fotky" and "hra.pxz" in the scratch folder.
    const std::string path = work_ / "hra.pxz";
    WriteBytes(path, bundleBytes);
    return path;
  }
  // Inspects and imports, answering both questions the same way.
  std::string Import(const std::string& bundle, bool replace = false) {
    // With the default false, files that differ in the folder stay as they are.
    return ImportBundle(InspectBundle(bundle), replace, replace);
  }

  scratch::Folder work_;
  const std::string jozef_ = Pattern(70000);
  // A second picture of another size: 2000 pattern bytes followed by UTF-8 text.
  const std::string maria_ = Pattern(3000).substr(1000) + "mária";
};

// Guards against a bundle that loses a picture or a byte on the way: export, pictures gone, import.
TEST_F(Bundle, RoundTripRestoresEveryFileByteForByte) {
  // Jozef is listed twice but stored once, so the archive holds three entries. Iná fotografia.jpg
  // is named by no entry and is left out.
  const std::vector<std::string> entries = {"Jozef Novák (JPG)", "Mária Kováčová (jpeg)", "Jozef Novák (JPG)"};
  Photo("Jozef Novák.JPG", jozef_);
  Photo("Mária Kováčová.jpeg", maria_);
  Photo("Trieda 4.A.pxg", Game(entries));
  Photo("Iná fotografia.jpg", "not in the game");
  const std::string before = Bytes("Trieda 4.A.pxg");
  const std::string bundle = work_ / "out/Trieda 4.A.pxz";
  fs::create_directory(work_ / "out");

  std::uint64_t lastDone = 0, lastTotal = 0;
  // The last progress call reports the total: the game's bytes plus each picture once, so Jozef's
  // 70000 bytes count a single time despite its two entries.
  WriteBundle(PhotoFolder + "/Trieda 4.A.pxg", bundle, [&](std::uint64_t done, std::uint64_t total) {
    lastDone = done;
    lastTotal = total;
  });
  EXPECT_EQ(lastTotal, before.size() + jozef_.size() + maria_.size());
  EXPECT_EQ(lastDone, lastTotal);
  EXPECT_EQ(Names(work_ / "out"), std::set<std::string>{"Trieda 4.A.pxz"}) << "a temporary file was left";

  // A standard unzip reads it, and the pictures are stored as they are.
  EXPECT_EQ(std::system(("unzip -tq '" + bundle + "' >/dev/null").c_str()), 0);
  int error = 0;
  zip_t* zip = zip_open(bundle.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(zip_get_num_entries(zip, 0), 3);
  zip_stat_t stat;
  ASSERT_EQ(zip_stat(zip, "Jozef Novák.JPG", 0, &stat), 0);
  EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
  // zip_discard closes the read-only archive without writing anything back.
  zip_discard(zip);

  // With the folder gone, the plan marks the game Missing. The import recreates the folder with
  // exactly the three files, and the stray photo is not among them.
  fs::remove_all(PhotoFolder);
  const BundlePlan plan = InspectBundle(bundle);
  EXPECT_EQ(plan.gameName, "Trieda 4.A");
  EXPECT_EQ(plan.game.found, Found::Missing);
  ASSERT_EQ(plan.pictures.size(), 2u);
  EXPECT_EQ(ImportBundle(plan, false, false), PhotoFolder + "/Trieda 4.A.pxg");
  EXPECT_EQ(Contents(PhotoFolder), (std::map<std::string, std::string>{
                                       {"Jozef Novák.JPG", jozef_},
                                       {"Mária Kováčová.jpeg", maria_},
                                       {"Trieda 4.A.pxg", before},
                                   }));
  EXPECT_EQ(ReadGameFile(PhotoFolder + "/Trieda 4.A.pxg"), entries);
}

TEST_F(Bundle, MissingPictureStopsTheExportAndWritesNothing) {
  Photo("Jozef.jpg", jozef_);
  Photo("Hra.pxg", Game({"Jozef (jpg)", "Eva (bmp)"}));
  const std::string target = work_ / "Hra.pxz";
  try {
    WriteBundle(PhotoFolder + "/Hra.pxg", target);
    FAIL() << "no error";
  } catch (const MissingPictureError& e) {
    EXPECT_STREQ(e.what(), "Fotografia \"Eva.bmp\" chýba v priečinku fotky; balík sa neuložil.");
  }
  EXPECT_EQ(Names(work_.path()), std::set<std::string>{"fotky"});
}

// An archive made with the zip command, its files at the top level or all in one folder.
TEST_F(Bundle, ReadsArchivesOfTheZipCommand) {
  for (const bool inFolder : {false, true}) {
    SCOPED_TRACE(inFolder ? "one folder" : "top level");
    const fs::path source = work_ / "zdroj/Trieda";
    fs::create_directories(source);
    WriteBytes(source / "Trieda.pxg", Game({"Jozef (jpg)", "Mária (jpeg)"}));
    WriteBytes(source / "Jozef.jpg", jozef_);
    WriteBytes(source / "Mária.jpeg", maria_);
    const std::string bundle = work_ / "trieda.zip";
    // The old archive is removed first because the zip command adds to an existing archive instead
    // of replacing it.
    fs::remove(bundle);
    // In the folder case the entries are named Trieda/…; otherwise they are bare file names. Both
    // layouts must land flat in the photo folder.
    const std::string command = inFolder ? "cd '" + source.parent_path().string() + "' && zip -qr '" + bundle + "' Trieda"
                                         : "cd '" + source.string() + "' && zip -q '" + bundle + "' *";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Removing the photo folder makes every file found afterwards the import's own work.
    fs::remove_all(PhotoFolder);

    Import(bundle);
    EXPECT_EQ(Contents(PhotoFolder), (std::map<std::string, std::string>{
                                         {"Jozef.jpg", jozef_},
                                         {"Mária.jpeg", maria_},
                                         {"Trieda.pxg", ReadBytes(source / "Trieda.pxg")},
                                     }));
    // Cleared so that the second pass zips only fresh files.
    fs::remove_all(work_ / "zdroj");
  }
}

// A picture of the game that the bundle lacks but the photo folder has is used from there.
TEST_F(Bundle, PictureOnlyInThePhotoFolderIsEnough) {
  Photo("Eva.bmp", "Eva's picture");
  // The bundle carries only Jozef; Eva must come from the folder and keep its bytes.
  const std::string bundle = Saved(zip_crafting::Zip({{"Hra.pxg", Game({"Jozef (jpg)", "Eva (bmp)"})}, {"Jozef.jpg", jozef_}}));
  Import(bundle);
  EXPECT_EQ(Bytes("Eva.bmp"), "Eva's picture");
  EXPECT_EQ(Bytes("Jozef.jpg"), jozef_);
}

// Conflicts: same bytes are kept untouched, other bytes are replaced only when the user says so.
TEST_F(Bundle, ConflictsAreFoundAndAnsweredBothWays) {
  const std::string oldGame = Game({"Jozef (jpg)"});
  const std::string newGame = Game({"Jozef (jpg)", "Eva (bmp)", "Adam (png)"});
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Áno" : "Nie");
    fs::remove_all(PhotoFolder);
    Photo("Hra.pxg", oldGame);
    Photo("Jozef.jpg", "folder's Jozef");
    Photo("Eva.bmp", "Eva");
    const std::string bundle = Saved(zip_crafting::Zip({{"Hra.pxg", newGame, true},
                                                        {"Jozef.jpg", "bundle's Jozef"},
                                                        {"Eva.bmp", "Eva"},
                                                        {"Adam.png", "Adam"}}));
    // Against the folder, the game and Jozef differ, Eva is byte-equal and Adam is absent, so
    // exactly one picture conflicts.
    const BundlePlan plan = InspectBundle(bundle);
    EXPECT_EQ(plan.game.found, Found::Different);
    EXPECT_EQ(plan.DifferentPictures(), 1);
    std::map<std::string, Found> found;
    for (const auto& picture : plan.pictures) found[picture.name] = picture.found;
    EXPECT_EQ(found, (std::map<std::string, Found>{
                         {"Adam.png", Found::Missing}, {"Eva.bmp", Found::Same}, {"Jozef.jpg", Found::Different}}));

    // Both questions get the same answer. Adam is added either way and Eva stays untouched, while
    // the game and Jozef take the bundle's bytes only with "Áno".
    EXPECT_EQ(ImportBundle(plan, replace, replace), PhotoFolder + "/Hra.pxg");
    EXPECT_EQ(Contents(PhotoFolder), (std::map<std::string, std::string>{
                                         {"Adam.png", "Adam"},
                                         {"Eva.bmp", "Eva"},
                                         {"Hra.pxg", replace ? newGame : oldGame},
                                         {"Jozef.jpg", replace ? "bundle's Jozef" : "folder's Jozef"},
                                     }));
  }
}

// One refused bundle: a label for the trace, the archive's bytes, and a piece of the expected
// message.
struct Hostile {
  const char* what;
  std::string bytes;
  const char* cause;  // a piece of the message that tells which check refused it
};

// A game file plus count empty pictures; for example, Many(10000) gives 10001 entries.
std::string Many(int count) {
  std::vector<Item> items = {{"Hra.pxg", ""}};
  for (int i = 0; i < count; ++i) items.push_back({std::to_string(i) + ".jpg", ""});
  return zip_crafting::Zip(items);
}

// Builds a valid archive, then lets patch edit its raw bytes to set faults into the finished file.
std::string Patched(std::vector<Item> items, void (*patch)(std::string&)) {
  std::string zip = zip_crafting::Zip(items);
  patch(zip);
  return zip;
}

std::vector<Hostile> HostileBundles() {
  const std::string game = GameFileBytes({"Jozef (jpg)"});
  const std::string picture = Pattern(5000);
  // A valid game and picture plus one extra entry under the given name, optionally carrying a Unix
  // mode such as a symlink or character device.
  const auto with = [&](const std::string& name, std::optional<std::uint32_t> mode = std::nullopt) {
    return zip_crafting::Zip({{"Hra.pxg", game}, {"Jozef.jpg", picture}, {name, "x", false, mode}});
  };
  std::vector<Item> total;
  total.push_back({"Hra.pxg", game});
  for (int i = 0; i < 9; ++i) total.push_back({std::to_string(i) + ".jpg", std::string(1000, 'a'), true});
  // The control-character name and the duplicated name are set by renaming in the raw bytes, and
  // each rename keeps the name's length. The 600 MB claim is 600 << 20 bytes, above the 512 MB
  // cap. The cut archive keeps only its first 4000 bytes and loses its end. The last three rows
  // are well-formed archives whose names cannot be used.
  return {
      {"a name leading up", with("../Jozef.jpg"), "vedie mimo"},
      {"an absolute name", with("/tmp/Jozef.jpg"), "absolútnu cestu"},
      {"a drive letter", with("C:Jozef.jpg"), "písmeno jednotky"},
      {"a backslash", with("fotky\\Jozef.jpg"), "spätnú lomku"},
      {"a control character", Patched({{"Hra.pxg", game}, {"JozefX.jpg", "x"}},
                                      [](std::string& z) { zip_crafting::Rename(z, "JozefX.jpg", "Jozef\x01.jpg"); }),
       "riadiaci znak"},
      {"a folder part", with("hry/Jozef.jpg"), "v priečinku"},
      {"a symlink", with("odkaz.jpg", S_IFLNK | 0777), "odkaz alebo zariadenie"},
      {"a device", with("zariadenie", S_IFCHR | 0666), "odkaz alebo zariadenie"},
      {"too many entries", Many(10000), "10 000"},
      {"no game file", zip_crafting::Zip({{"Jozef.jpg", picture}}), "neobsahuje súbor hry"},
      {"two game files", zip_crafting::Zip({{"Hra.pxg", game}, {"Ina.PXG", game}, {"Jozef.jpg", picture}}),
       "viac ako jeden"},
      {"an entry claiming 600 MB", Patched({{"Hra.pxg", game}, {"Jozef.jpg", picture, true}},
                                           [](std::string& z) { zip_crafting::SetSize(z, "Jozef.jpg", 600u << 20); }),
       "512 MB"},
      {"a whole of 4.5 GB", Patched(total,
                                    [](std::string& z) {
                                      // Each size becomes 500u << 20 = 524,288,000 bytes, under
                                      // the 512 MB cap. Together the nine make 4,718,592,000
                                      // bytes, above 4 GiB (4,294,967,296).
                                      for (int i = 0; i < 9; ++i) zip_crafting::SetSize(z, std::to_string(i) + ".jpg", 500u << 20);
                                    }),
       "4 GB"},
      {"a ZIP bomb", zip_crafting::Zip({{"Hra.pxg", game}, {"Jozef.jpg", std::string(4 << 20, '\0'), true}}), "200"},
      {"a size that lies", Patched({{"Hra.pxg", game}, {"Jozef.jpg", picture, true}},
                                   [](std::string& z) { zip_crafting::SetSize(z, "Jozef.jpg", 2500); }),
       "iný rozmer"},
      {"a CRC mismatch", Patched({{"Hra.pxg", game}, {"Jozef.jpg", picture}},
                                 [](std::string& z) { zip_crafting::SpoilData(z, "Jozef.jpg"); }),
       "CRC"},
      {"an encrypted entry", Patched({{"Hra.pxg", game}, {"Jozef.jpg", picture}},
                                     [](std::string& z) { zip_crafting::SetFlags(z, "Jozef.jpg", 1); }),
       "zašifrovaná"},
      {"a name twice", Patched({{"Hra.pxg", game}, {"Jozef.jpg", picture}, {"Jozef.JPG", picture}},
                               [](std::string& z) { zip_crafting::Rename(z, "Jozef.JPG", "Jozef.jpg"); }),
       "archív je poškodený"},
      {"a damaged archive", zip_crafting::Zip({{"Hra.pxg", game}, {"Jozef.jpg", picture}}).substr(0, 4000),
       "archív ZIP"},
      {"no archive at all", "Hra (jpg)\r\n", "archív ZIP"},
      {"a picture found nowhere", zip_crafting::Zip({{"Hra.pxg", GameFileBytes({"Jozef (jpg)", "Eva (bmp)"})},
                                                     {"Jozef.jpg", picture}}),
       "nie je v balíku ani v priečinku fotky"},
      {"a picture name the editor refuses", zip_crafting::Zip({{"Hra.pxg", GameFileBytes({"../Jozef (jpg)"})}}),
       "editor odmietol"},
      {"a game name the editor refuses", zip_crafting::Zip({{"Hra?.pxg", game}, {"Jozef.jpg", picture}}),
       "editor odmietol"},
  };
}

// Each hostile bundle is refused with its cause, and nothing is written anywhere.
TEST_F(Bundle, HostileBundlesAreRefusedAndWriteNothing) {
  // The folder already holds Adam.jpg, so a refusal must leave an existing file alone. Every row
  // is imported answering yes to both questions, the answers that let the import write the most.
  Photo("Adam.jpg", "Adam");
  const auto before = Contents(PhotoFolder);
  for (const Hostile& row : HostileBundles()) {
    SCOPED_TRACE(row.what);
    const std::string bundle = Saved(row.bytes);
    try {
      Import(bundle, true);
      ADD_FAILURE() << "not refused";
    } catch (const BundleError& e) {
      const std::string message = e.what();
      // rfind(prefix, 0) == 0 checks that the message begins with the common prefix.
      EXPECT_EQ(message.rfind("Balík hry je poškodený alebo nebezpečný: ", 0), 0u) << message;
      EXPECT_NE(message.find(row.cause), std::string::npos) << message;
    }
    EXPECT_EQ(Contents(PhotoFolder), before);
    EXPECT_EQ(Names(work_.path()), (std::set<std::string>{"fotky", "hra.pxz"}));
  }
}

// A full disk or a read-only photo folder in the middle of an import: what it wrote is gone, and the
// pictures it was replacing are as they were.
TEST_F(Bundle, FailedImportLeavesThePhotoFolderAsBefore) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "full disk");
    // A 256 KiB tmpfs (262,144 bytes) cannot take the 20000 + 120000 + 150000 = 290,000 bytes of
    // new pictures, so the full-disk case fails partway. Each pass mounts a new one.
    scratch::Tmpfs small("256k");
    if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // PhotoFolder moves onto the small disk, while Saved still puts the bundle in the scratch
    // folder.
    PhotoFolder = small.path();
    Photo("Jozef.jpg", "old Jozef");
    Photo("Hra.pxg", Game({"Jozef (jpg)"}));
    const std::string bundle = Saved(zip_crafting::Zip({{"Hra.pxg", Game({"Jozef (jpg)", "Eva (jpg)", "Adam (jpg)"})},
                                                        {"Jozef.jpg", Pattern(20000)},
                                                        {"Eva.jpg", Pattern(120000)},
                                                        {"Adam.jpg", Pattern(150000)}}));
    const auto before = Contents(PhotoFolder);
    // The plan is made before the folder turns read-only, so only the import meets the denied
    // writes.
    const BundlePlan plan = InspectBundle(bundle);
    if (readOnly) {
      ASSERT_TRUE(small.MakeReadOnly());
    }
    try {
      ImportBundle(plan, true, true);
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_STREQ(e.what(), readOnly ? "File access denied" : "Disk full");
    }
    EXPECT_EQ(Contents(PhotoFolder), before);
  }
}

TEST_F(Bundle, FullDiskAtExportLeavesNoFile) {
  // 64 KiB cannot hold the 200000-byte picture, so the export fails mid-write. The target disk
  // must then be empty, with no temporary file either.
  scratch::Tmpfs small("64k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  Photo("Jozef.jpg", Pattern(200000));
  Photo("Hra.pxg", Game({"Jozef (jpg)"}));
  try {
    WriteBundle(PhotoFolder + "/Hra.pxg", small / "Hra.pxz");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  EXPECT_TRUE(Names(small.path()).empty());
}

// The progress callback stops either way by throwing: nothing is left of the half-done work.
TEST_F(Bundle, AnExceptionFromTheProgressStopsCleanly) {
  Photo("Jozef.jpg", Pattern(300000));
  Photo("Hra.pxg", Game({"Jozef (jpg)"}));
  const std::string old = Saved("old bundle");
  // The 300000-byte picture takes the progress past 1000 done bytes, so cancel throws partway
  // through both the export and the import.
  const auto cancel = [](std::uint64_t done, std::uint64_t) {
    if (done > 1000) throw std::runtime_error("zrušené");
  };
  // Exporting over an existing bundle: after the throw, the old file keeps its bytes and nothing
  // new appears next to it.
  EXPECT_THROW(WriteBundle(PhotoFolder + "/Hra.pxg", old, cancel), std::runtime_error);
  EXPECT_EQ(ReadBytes(old), "old bundle");
  EXPECT_EQ(Names(work_.path()), (std::set<std::string>{"fotky", "hra.pxz"}));

  // A complete export into the same file. Jozef.jpg is then removed so that the import has a
  // picture to write when the callback throws.
  WriteBundle(PhotoFolder + "/Hra.pxg", old);
  fs::remove(PhotoFolder + "/Jozef.jpg");
  const auto before = Contents(PhotoFolder);
  EXPECT_THROW(ImportBundle(InspectBundle(old), true, true, cancel), std::runtime_error);
  EXPECT_EQ(Contents(PhotoFolder), before);
}

}  // namespace
