/*
 * Packs a game file and the pictures it names into a ZIP bundle, inspects a bundle before import,
 * and unpacks it into the photo folder. Export reads the game's entries for picture names, lets
 * libzip write a temporary archive beside the target, syncs it and renames it over the target.
 * Import opens the archive through Archive and vets every entry with CheckedEntries before any
 * data is read. InspectBundle then reads each needed entry through ReadEntry to compare it with
 * the photo folder and returns a BundlePlan. ImportBundle reopens the archive, checks that each
 * planned entry still matches, stages every file and puts them all in place together.
 */
#include "data/bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "data/game_file.h"
#include "data/staged_file.h"

namespace {

// Limits that make CheckedEntries refuse an archive before unpacking anything: the number of
// entries, one entry's unpacked size (512 MiB), the unpacked total (4 GiB) and the ratio of
// unpacked to packed size. The refusal messages quote the same figures, so they must change
// together.
constexpr std::uint64_t kMaxEntries = 10000;
constexpr std::uint64_t kMaxEntrySize = 512ull << 20;
constexpr std::uint64_t kMaxTotal = 4ull << 30;
constexpr std::uint64_t kMaxRatio = 200;
// Block size for reading entries and for comparing them with files on disk.
constexpr std::size_t kChunk = 64 * 1024;

std::string Quoted(const std::string& name) { return "„" + name + "“"; }

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  // Only the text's byte is lowered, so `end` must already be in lower case: "Hra.PXZ" matches
  // ".pxz", but no text would ever match ".PXZ". Bytes are lowered one at a time, so letters
  // outside ASCII must match exactly.
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// C0 controls and DEL as bytes, C1 controls as UTF-8 (U+0080 to U+009F).
bool HasControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F. Any byte below 0xA0 after 0xC2 counts, so a
    // malformed C2 followed by an ASCII byte is refused as well.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}

[[noreturn]] void RaiseZipError(zip_error_t* error) {
  // Uses the system error number only when libzip reports a system-type error with a nonzero code;
  // every other failure becomes EIO.
  const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
  throw IoError::FromErrno(system != 0 ? system : EIO);
}

// An archive open for reading, checked against its central directory.
class Archive {
public:
  explicit Archive(const std::string& path) {
    int code = ZIP_ER_OK;
    // ZIP_CHECKCONS makes libzip check the archive's consistency while opening, so a damaged
    // directory is refused here rather than in the middle of reading.
    zip_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (zip_) return;
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Read before zip_error_fini, which releases the error.
    const int system = zip_error_system_type(&error) == ZIP_ET_SYS ? zip_error_code_system(&error) : 0;
    zip_error_fini(&error);
    // Only a missing file or an open failure with an OS error becomes IoError; a file that is not
    // a ZIP, or any other libzip error, is reported as a bad bundle.
    if (code == ZIP_ER_NOENT) throw IoError::FromErrno(ENOENT);
    if (code == ZIP_ER_OPEN && system != 0) throw IoError::FromErrno(system);
    if (code == ZIP_ER_NOZIP) throw BundleError("súbor nie je archív ZIP");
    throw BundleError("archív je poškodený");
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  // zip_ is never null here, because the constructor throws rather than return without an archive;
  // discarding writes nothing back.
  ~Archive() { zip_discard(zip_); }
  zip_t* get() const { return zip_; }

private:
  zip_t* zip_ = nullptr;
};

// One checked file entry: its index in the archive, its name, and the unpacked size that the
// archive claims, which ReadEntry later enforces.
struct Entry {
  std::uint64_t index = 0;
  std::string name;  // less the one folder that holds everything, if there is one
  std::uint64_t size = 0;
};

// The single top-level folder that every entry lies in ("Trieda/"), or "" when there is none.
std::string CommonFolder(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  const std::size_t slash = names.front().find('/');
  // A first name without a slash, or one starting with "/", means there is no common folder.
  if (slash == std::string::npos || slash == 0) return {};
  const std::string folder = names.front().substr(0, slash + 1);
  // A "../" or "./" prefix is never stripped; otherwise the dot segment would vanish from the name
  // before CheckEntryName could see it.
  if (folder == "../" || folder == "./") return {};
  for (const std::string& name : names)
    if (name.compare(0, folder.size(), folder) != 0) return {};
  return folder;
}

void CheckEntryName(const std::string& raw, const std::string& name) {
  // Both the raw bytes and the converted name are tested, so a control byte cannot hide behind the
  // encoding guess.
  if (HasControl(raw) || HasControl(name)) throw BundleError("názov položky obsahuje riadiaci znak");
  if (name.find('\\') != std::string::npos) throw BundleError("názov položky " + Quoted(name) + " obsahuje spätnú lomku");
  if (!name.empty() && name.front() == '/') throw BundleError("položka " + Quoted(name) + " má absolútnu cestu");
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    throw BundleError("položka " + Quoted(name) + " má písmeno jednotky");
  // Refuses ".." as a whole name or as any path segment: at the start, in the middle or at the
  // end.
  if (name == ".." || name.rfind("../", 0) == 0 || name.find("/../") != std::string::npos ||
      (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0))
    throw BundleError("položka " + Quoted(name) + " vedie mimo priečinka (..)");
}

// Every entry of the archive, checked one by one and as a whole before a byte of it is read.
std::vector<Entry> CheckedEntries(zip_t* zip) {
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  // A negative count is libzip's error result.
  if (count < 0) throw BundleError("archív je poškodený");
  if (static_cast<std::uint64_t>(count) > kMaxEntries) throw BundleError("má viac ako 10 000 položiek");
  std::vector<std::string> raws;
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < count; ++i) {
    // The raw bytes serve only the control-character check; the name converted to UTF-8 is the one
    // used from here on.
    const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!raw || !name) throw BundleError("archív je poškodený");
    raws.emplace_back(raw);
    names.emplace_back(name);
  }
  // Computed over all names first, because every entry is stripped by the same prefix.
  const std::string folder = CommonFolder(names);

  std::vector<Entry> entries;
  std::vector<std::uint64_t> packed;
  std::set<std::string> seen;
  std::uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    CheckEntryName(raws[index], names[index]);
    // With the folder "Trieda/", "Trieda/a.jpg" becomes "a.jpg" and the folder entry "Trieda/"
    // becomes "", which is the only name allowed to be empty.
    const std::string name = names[index].substr(folder.size());
    const bool isFolder = name.empty();  // the one folder itself
    // After stripping, any remaining slash means a nested folder, and those are refused; "Sub/" in
    // an archive without a common folder is refused here too.
    if (name.find('/') != std::string::npos) throw BundleError("položka " + Quoted(names[index]) + " je v priečinku");
    if (name == ".") throw BundleError("položka " + Quoted(names[index]) + " má neplatný názov");

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
      throw BundleError("archív je poškodený");
    // For entries made on Unix, the upper 16 bits of the external attributes hold the file mode.
    // Type 0, meaning none recorded, passes along with regular files. A directory type is allowed
    // only for the common folder entry.
    const unsigned type = (attributes >> 16) & S_IFMT;
    if (system == ZIP_OPSYS_UNIX && type != 0 && type != S_IFREG && !(isFolder && type == S_IFDIR))
      throw BundleError("položka " + Quoted(names[index]) + " je odkaz alebo zariadenie");

    zip_stat_t stat;
    if (zip_stat_index(zip, index, 0, &stat) != 0) throw BundleError("archív je poškodený");
    // Checked before the folder entry is skipped, so an encrypted folder entry is refused as well.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
      throw BundleError("položka " + Quoted(names[index]) + " je zašifrovaná");
    // The folder entry carries no data: it gets no size checks and is not kept.
    if (isFolder) continue;
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) || !(stat.valid & ZIP_STAT_COMP_METHOD))
      throw BundleError("archív je poškodený");
    if (!zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0))
      throw BundleError("položka " + Quoted(name) + " je skomprimovaná neznámym spôsobom");
    if (stat.size > kMaxEntrySize) throw BundleError("položka " + Quoted(name) + " má viac ako 512 MB");
    // This sum cannot overflow: at most 10 000 entries of at most 512 MiB each stay far below
    // 2^64.
    total += stat.size;
    if (total > kMaxTotal) throw BundleError("obsah archívu má spolu viac ako 4 GB");
    // Duplicates are checked after the stripped name, and only once the size checks have passed.
    if (!seen.insert(name).second) throw BundleError("položka " + Quoted(name) + " je v archíve dvakrát");
    entries.push_back({index, name, stat.size});
    packed.push_back(stat.comp_size);
  }
  // After the sizes, so that a claim too large is told as such.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Packed 1 MB that claims 300 MB unpacked is refused, since 300 exceeds 200 × 1. An entry that
    // packs to 0 bytes passes only when it is empty itself.
    if (entries[i].size > kMaxRatio * packed[i])
      throw BundleError("položka " + Quoted(entries[i].name) + " je skomprimovaná viac ako 200-násobne");
  }
  return entries;
}

// Reads an entry whole, block by block into sink, refusing one that fails its CRC or unpacks to other
// than it claims; never reads more than it claims.
template <typename Sink>
void ReadEntry(zip_t* zip, const Entry& entry, Sink sink) {
  // Flags 0 open the entry for decompressed reading.
  zip_file_t* file = zip_fopen_index(zip, entry.index, 0);
  if (!file) throw BundleError("položku " + Quoted(entry.name) + " nemožno rozbaliť");
  const auto close = std::unique_ptr<zip_file_t, int (*)(zip_file_t*)>(file, zip_fclose);
  std::vector<char> buffer(kChunk);
  std::uint64_t got = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      // libzip reports a CRC mismatch and a size that differs from the directory as separate
      // codes; both are told apart from other damage.
      const int code = zip_error_code_zip(zip_file_get_error(file));
      if (code == ZIP_ER_CRC) throw BundleError("položka " + Quoted(entry.name) + " nesedí s kontrolným súčtom CRC");
      if (code == ZIP_ER_INCONS) throw BundleError("položka " + Quoted(entry.name) + " má iný rozmer, než udáva");
      throw BundleError("položka " + Quoted(entry.name) + " je poškodená");
    }
    if (n == 0) break;
    got += static_cast<std::uint64_t>(n);
    // Checked before the sink sees the block, so no byte beyond the claimed size reaches it.
    // Blocks delivered earlier stay with the sink, so a caller must drop partial output when this
    // throws.
    if (got > entry.size) throw BundleError("položka " + Quoted(entry.name) + " má iný rozmer, než udáva");
    sink(buffer.data(), static_cast<std::size_t>(n));
  }
  // A short entry is refused too: claimed 100 bytes but 90 delivered fails here.
  if (got != entry.size) throw BundleError("položka " + Quoted(entry.name) + " má iný rozmer, než udáva");
}

// Compares the bytes it is given with a file, block by block.
class SameAsFile {
public:
  explicit SameAsFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw IoError::FromErrno(errno);
  }
  SameAsFile(const SameAsFile&) = delete;
  SameAsFile& operator=(const SameAsFile&) = delete;
  ~SameAsFile() { ::close(fd_); }

  void operator()(const char* data, std::size_t size) {
    // After the first mismatch the file is no longer read; the remaining blocks are ignored.
    if (!same_) return;
    buffer_.resize(size);
    // A file that ends before this block's bytes counts as different.
    same_ = ReadFully(buffer_.data(), size) == size && std::memcmp(buffer_.data(), data, size) == 0;
  }
  // Call only after every block has been given. The file must end exactly where the bytes end, so
  // one more byte is attempted and must yield nothing.
  bool Same() {
    char extra;
    return same_ && ReadFully(&extra, 1) == 0;
  }

private:
  // Returns fewer than size bytes only at end of file, and retries reads interrupted by a signal.
  std::size_t ReadFully(char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd_, into + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw IoError::FromErrno(errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

  int fd_;
  std::vector<char> buffer_;
  bool same_ = true;
};

// Anything under that name, a dangling link included.
bool Exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow a link, so a link counts even when its target is gone.
  return ::lstat(path.c_str(), &info) == 0;
}

bool Reachable(const std::string& path) {
  struct stat info {};
  // stat follows links, so a dangling link is unreachable.
  return ::stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads a file of the bundle whole, checking it, and says how it stands to the photo folder's file.
BundlePlan::Found Compare(zip_t* zip, const Entry& entry, const std::string& existing,
                          const std::function<void(std::size_t)>& read) {
  // With nothing to compare against, the entry is still read whole, so its CRC and size are
  // checked and the progress count stays right.
  if (!Reachable(existing)) {
    ReadEntry(zip, entry, [&](const char*, std::size_t size) { read(size); });
    return BundlePlan::Found::Missing;
  }
  SameAsFile same(existing);
  ReadEntry(zip, entry, [&](const char* data, std::size_t size) {
    same(data, size);
    read(size);
  });
  // Same only when every block matched and the file holds no more bytes than the entry.
  return same.Same() ? BundlePlan::Found::Same : BundlePlan::Found::Different;
}

std::string RandomName(const std::string& folder, const std::string& suffix) {
  // Seeded once per call; names are then drawn until one is taken by nothing, not even a dangling
  // link, judging by Exists.
  std::random_device entropy;
  std::mt19937 names(entropy());
  for (;;) {
    // Names start with a dot inside the given folder, so the temporary file lies on the target's
    // file system.
    std::string name = folder + "/.portrix-" + std::to_string(names()) + suffix;
    if (!Exists(name)) return name;
  }
}

// Counts bytes towards a whole for a progress callback.
class Progress {
public:
  // Keeps a reference to the callback, which must outlive this object. A throw from the callback
  // passes out of Add.
  Progress(const CopyProgress& onBlock, std::uint64_t total) : onBlock_(onBlock), total_(total) {}
  void Add(std::size_t bytes) {
    done_ += bytes;
    // Reports the running total each time: with a total of 300, blocks of 100 report 100, 200 and
    // 300.
    if (onBlock_) onBlock_(done_, total_);
  }

private:
  const CopyProgress& onBlock_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
};

}  // namespace

BundleError::BundleError(const std::string& cause)
    : PortrixError("Balík hry je poškodený alebo nebezpečný: " + cause + ".") {}

MissingPictureError::MissingPictureError(const std::string& fileName)
    : PortrixError("Fotografia \"" + fileName + "\" chýba v priečinku fotky; balík sa neuložil.") {}

bool IsBundlePath(const std::string& path) { return EndsWithNoCase(path, ".pxz"); }

// Counts only pictures marked Different; Missing and Same pictures are left out.
int BundlePlan::DifferentPictures() const {
  return static_cast<int>(std::count_if(pictures.begin(), pictures.end(),
                                        [](const File& file) { return file.found == Found::Different; }));
}

// ------------------------------------------------------------------------------------------------------
// Export

namespace {

// Passes libzip's progress on and turns an exception of the callback into libzip's cancel.
struct ExportProgress {
  const CopyProgress* onBlock;
  std::uint64_t total;
  // The first exception thrown by the callback, held until zip_close returns.
  std::exception_ptr failure;
};

void OnExportProgress(zip_t*, double fraction, void* data) {
  auto* progress = static_cast<ExportProgress*>(data);
  // Once the callback has failed, later progress reports are dropped.
  if (progress->failure) return;
  try {
    (*progress->onBlock)(static_cast<std::uint64_t>(fraction * static_cast<double>(progress->total)), progress->total);
  } catch (...) {
    // An exception must not pass through libzip's C code, so it is stored and turned into a
    // cancel.
    progress->failure = std::current_exception();
  }
}

// A nonzero result makes libzip abort zip_close as soon as the callback has failed.
int OnExportCancel(zip_t*, void* data) { return static_cast<ExportProgress*>(data)->failure ? 1 : 0; }

}  // namespace

void WriteBundle(const std::string& gamePath, const std::string& target, const CopyProgress& onBlock) {
  const std::string gameBytes = ReadFileBytes(gamePath);
  // The game file goes into the bundle under its own file name, without folders.
  const std::string gameFile = std::filesystem::path(gamePath).filename().string();
  std::vector<std::string> pictures;
  std::set<std::string> seen;
  std::uint64_t total = gameBytes.size();
  for (const std::string& entry : ParseGameFile(gameBytes)) {
    const std::string name = EntryFileName(entry);
    // A picture named by several entries is packed once.
    if (!seen.insert(name).second) continue;
    struct stat info {};
    const std::string path = PhotoFolder + "/" + name;
    // stat follows links, so a link to a regular picture is accepted. Any name with a slash, or
    // anything that is not a regular file, stops the export before anything is written.
    if (name.find('/') != std::string::npos || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      throw MissingPictureError(name);
    pictures.push_back(name);
    // The total is taken from the sizes now; libzip reads the files only at zip_close.
    total += static_cast<std::uint64_t>(info.st_size);
  }

  // libzip writes the archive through a temporary file of its own and renames it to this name, which
  // takes the target's place only once it is on disk.
  const std::string temp = RandomName(ParentOf(target), ".tmp");
  int code = ZIP_ER_OK;
  // ZIP_EXCL makes opening fail if a file of that name appeared after RandomName checked.
  zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // RaiseZipError reads the error while building its exception; the error is released as that
    // exception unwinds.
    const auto fini = std::unique_ptr<zip_error_t, void (*)(zip_error_t*)>(&error, zip_error_fini);
    RaiseZipError(&error);
  }
  ExportProgress progress{&onBlock, total, nullptr};
  try {
    // Freep 0 leaves gameBytes owned by this function; it stays alive until zip_close, below,
    // reads it.
    zip_source_t* game = zip_source_buffer(zip, gameBytes.data(), gameBytes.size(), 0);
    if (!game || zip_file_add(zip, gameFile.c_str(), game, ZIP_FL_ENC_UTF_8) < 0) {
      // On a failed add the source still belongs to the caller and must be freed here.
      if (game) zip_source_free(game);
      RaiseZipError(zip_get_error(zip));
    }
    for (const std::string& name : pictures) {
      zip_source_t* source = zip_source_file(zip, (PhotoFolder + "/" + name).c_str(), 0, 0);  // 0: to the end
      if (!source) RaiseZipError(zip_get_error(zip));
      const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      if (index < 0) {
        zip_source_free(source);
        RaiseZipError(zip_get_error(zip));
      }
      // Pictures are compressed already: stored as they are, they pack fast and unpack byte for byte.
      if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
        RaiseZipError(zip_get_error(zip));
    }
    if (onBlock) {
      // Progress is reported in steps of 0.1 %, and cancelling is checked only when there is a
      // callback.
      zip_register_progress_callback_with_state(zip, 0.001, OnExportProgress, nullptr, &progress);
      zip_register_cancel_callback_with_state(zip, OnExportCancel, nullptr, &progress);
    }
    if (zip_close(zip) != 0) {
      // The callback's own exception comes out in place of libzip's cancel error.
      if (progress.failure) std::rethrow_exception(progress.failure);
      RaiseZipError(zip_get_error(zip));
    }
  } catch (...) {
    zip_discard(zip);  // harmless after a failed close; libzip has removed its own temporary file
    ::unlink(temp.c_str());
    throw;
  }

  try {
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IoError::FromErrno(errno);
    // Some file systems report a full disk only here.
    const int synced = ::fsync(fd);
    // Saved before close, which may change errno.
    const int err = errno;
    ::close(fd);
    if (synced != 0) throw IoError::FromErrno(err);
    // The temporary file shares the target's folder, so the rename replaces an old target in one
    // step.
    if (::rename(temp.c_str(), target.c_str()) != 0) throw IoError::FromErrno(errno);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  SyncFolderOf(target);
}

// ------------------------------------------------------------------------------------------------------
// Import

BundlePlan InspectBundle(const std::string& bundle, const CopyProgress& onBlock) {
  // Archive closes the archive on every exit, thrown or not.
  const Archive archive(bundle);
  const std::vector<Entry> entries = CheckedEntries(archive.get());

  const Entry* gameEntry = nullptr;
  std::map<std::string, const Entry*> byName;
  for (const Entry& entry : entries) {
    // Pointers into entries stay valid because the vector is not changed after this.
    byName[entry.name] = &entry;
    if (!EndsWithNoCase(entry.name, ".pxg")) continue;
    // Matched in any letter case; a second game file in the bundle is refused.
    if (gameEntry) throw BundleError("obsahuje viac ako jeden súbor hry (.pxg)");
    gameEntry = &entry;
  }
  if (!gameEntry) throw BundleError("neobsahuje súbor hry (.pxg)");

  BundlePlan plan;
  plan.bundle = bundle;
  // The game file name less its last four characters: "Trieda.PXG" gives "Trieda".
  plan.gameName = gameEntry->name.substr(0, gameEntry->name.size() - 4);
  // The editor saves no game under a name holding "?" (it drops them), nor one leading out of the folder.
  if (plan.gameName.find('?') != std::string::npos)
    throw BundleError("názov hry " + Quoted(plan.gameName) + " by editor odmietol");
  std::string gamePath;
  try {
    gamePath = GameFilePath(plan.gameName);
  } catch (const IoError&) {
    // Any IoError from GameFilePath is reported as a game name that the editor would refuse.
    throw BundleError("názov hry " + Quoted(plan.gameName) + " by editor odmietol");
  }

  std::string gameBytes;
  // The game file is held whole in memory; CheckedEntries keeps it at 512 MiB or less.
  ReadEntry(archive.get(), *gameEntry, [&](const char* data, std::size_t size) { gameBytes.append(data, size); });

  std::vector<const Entry*> pictures;
  std::set<std::string> seen;
  std::uint64_t total = gameBytes.size();
  for (const std::string& line : ParseGameFile(gameBytes)) {
    const std::string name = EntryFileName(line);
    // Each distinct picture name is checked and counted once.
    if (!seen.insert(name).second) continue;
    if (HasControl(name) || name.find('/') != std::string::npos || name == "." || name == "..")
      throw BundleError("hra obsahuje položku " + Quoted(line) + ", ktorej názov by editor odmietol");
    const auto found = byName.find(name);
    // A picture name that matches the game file's own entry is not taken from the bundle; it must
    // then exist in the photo folder.
    if (found != byName.end() && found->second != gameEntry) {
      pictures.push_back(found->second);
      total += found->second->size;
    } else if (!IsRegularFile(PhotoFolder + "/" + name)) {
      throw BundleError("fotografia " + Quoted(name) + " nie je v balíku ani v priečinku fotky");
    }
  }

  Progress progress(onBlock, total);
  // The game bytes have already been read above, so progress starts from them.
  progress.Add(gameBytes.size());
  const auto read = [&](std::size_t size) { progress.Add(size); };
  // The name relative to the photo folder: with PhotoFolder "P" and gamePath "P/Trieda.pxg" it is
  // "Trieda.pxg". gamePath must start with PhotoFolder and a slash.
  plan.game = {gamePath.substr(PhotoFolder.size() + 1), gameEntry->name, gameEntry->index, gameEntry->size,
               BundlePlan::Found::Missing};
  if (Reachable(gamePath))
    plan.game.found = ReadFileBytes(gamePath) == gameBytes ? BundlePlan::Found::Same : BundlePlan::Found::Different;
  for (const Entry* picture : pictures) {
    // Pictures are read in the order the game first names them, and each is checked against its
    // CRC even when no file exists to compare.
    const BundlePlan::Found found = Compare(archive.get(), *picture, PhotoFolder + "/" + picture->name, read);
    plan.pictures.push_back({picture->name, picture->name, picture->index, picture->size, found});
  }
  return plan;
}

namespace {

// Puts staged files in place together: each replaced file is first moved aside, so that a failed rename
// can bring every old file back.
void PutAllInPlace(std::vector<std::unique_ptr<StagedFile>>& staged) {
  struct Done {
    std::string target;
    std::string aside;  // empty when there was no old file
  };
  std::vector<Done> done;
  try {
    for (const auto& file : staged) {
      Done step{file->target(), {}};
      // Anything under the name, a dangling link included, is moved aside to a hidden random name
      // in the same folder.
      if (Exists(step.target)) {
        step.aside = RandomName(ParentOf(step.target), ".old");
        if (::rename(step.target.c_str(), step.aside.c_str()) != 0) throw IoError::FromErrno(errno);
      }
      // Recorded before PutInPlace, so a failure inside it is undone as well.
      done.push_back(step);
      file->PutInPlace();
    }
  } catch (...) {
    // Undone newest first: a target that had no old file is deleted, otherwise the old file is
    // renamed back. Failures while undoing are ignored so the original exception comes out.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      if (it->aside.empty()) {
        ::unlink(it->target.c_str());
      } else {
        ::rename(it->aside.c_str(), it->target.c_str());
      }
    }
    throw;
  }
  // Only once every file is in place are the set-aside old files deleted.
  for (const Done& step : done)
    if (!step.aside.empty()) ::unlink(step.aside.c_str());
}

}  // namespace

std::string ImportBundle(const BundlePlan& plan, bool replacePictures, bool replaceGame,
                         const CopyProgress& onBlock) {
  // The bundle is opened and checked again, because it may have changed since InspectBundle.
  const Archive archive(plan.bundle);
  const std::vector<Entry> entries = CheckedEntries(archive.get());
  const auto wanted = [&](const BundlePlan::File& file, bool replace) {
    // A missing file is always written, a different one only with its replace flag, and an
    // identical one never.
    return file.found == BundlePlan::Found::Missing || (file.found == BundlePlan::Found::Different && replace);
  };
  // The pictures first and the game last: the game goes in place only once its pictures are there.
  std::vector<const BundlePlan::File*> writes;
  for (const BundlePlan::File& picture : plan.pictures)
    if (wanted(picture, replacePictures)) writes.push_back(&picture);
  if (wanted(plan.game, replaceGame)) writes.push_back(&plan.game);

  std::uint64_t total = 0;
  // Progress counts only the files that will be written.
  for (const BundlePlan::File* file : writes) total += file->size;
  Progress progress(onBlock, total);

  std::error_code error;
  // true only when this call made the folder. The error is not checked; if creation fails, created
  // is false and the folder is never removed below.
  const bool created = std::filesystem::create_directory(PhotoFolder, error);
  std::vector<std::unique_ptr<StagedFile>> staged;
  try {
    for (const BundlePlan::File* file : writes) {
      // The plan's entry is found by index, then its size and name must still match the plan.
      const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.index == file->index; });
      if (entry == entries.end() || entry->size != file->size || entry->name != file->entry)
        throw BundleError("balík sa zmenil počas otvárania");
      auto out = std::make_unique<StagedFile>(PhotoFolder + "/" + file->name);
      ReadEntry(archive.get(), *entry, [&](const char* data, std::size_t size) {
        out->Write(data, size);
        progress.Add(size);
      });
      out->Finish();
      // Each file is written whole and finished before it joins the staged list; none is in place
      // until PutAllInPlace.
      staged.push_back(std::move(out));
    }
    PutAllInPlace(staged);
  } catch (...) {
    // The staged files are destroyed before the folder is removed.
    staged.clear();
    // Only a folder this call created is removed. With an error code, remove neither throws nor
    // deletes a folder that still holds files.
    if (created) std::filesystem::remove(PhotoFolder, error);
    throw;
  }
  return PhotoFolder + "/" + plan.game.name;
}
