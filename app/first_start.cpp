#include "app/first_start.h"

#include <QCoreApplication>
#include <string>
#include <system_error>

#include "data/errors.h"
#include "kit/text.h"

namespace app {

namespace fs = std::filesystem;

fs::path DemoFolderBeside(const QString& programFolder) {
  return (fs::path(kit::ToStd(programFolder)) / PORTRIX_DEMO_FROM_PROGRAM).lexically_normal();
}

namespace {

void CopyDemoFiles(const fs::path& demo, const fs::path& into, std::error_code& error) {
  for (fs::directory_iterator item(demo, error), end; !error && item != end; item.increment(error)) {
    const std::string name = item->path().filename().string();
    // Hidden files are the source tree's (git's attributes), not the game's.
    if (name.starts_with('.')) continue;
    const fs::file_type type = fs::status(item->path(), error).type();
    if (type == fs::file_type::not_found) error.clear();  // a link to nowhere is no picture
    if (error) return;
    if (type != fs::file_type::regular) continue;
    const fs::path copy = into / name;
    if (!fs::copy_file(item->path(), copy, error)) return;
    // The user's own copy, whatever the installed files allow.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    if (error) return;
  }
}

}  // namespace

bool GiveDemo(const fs::path& demo, const fs::path& photos) {
  std::error_code error;
  // Anything of that name, a broken link included, is the user's: only a name that is free gets the demo
  // (a name that cannot be looked at is none).
  if (fs::symlink_status(photos, error).type() != fs::file_type::not_found) return false;
  if (!fs::is_directory(demo, error)) return false;
  error.clear();

  const std::string pid = std::to_string(QCoreApplication::applicationPid());
  const fs::path fresh = photos.parent_path() / ("." + photos.filename().string() + ".new-" + pid);
  fs::remove_all(fresh, error);  // left by an interrupted start of the same number
  if (fs::create_directory(fresh, error); !error) CopyDemoFiles(demo, fresh, error);
  if (!error) fs::rename(fresh, photos, error);
  if (!error) return true;

  std::error_code ignored;
  fs::remove_all(fresh, ignored);
  // Another start made the photo folder meanwhile: that one is kept.
  if (fs::symlink_status(photos, ignored).type() != fs::file_type::not_found) return false;
  throw IoError::FromErrno(error.value());
}

}  // namespace app
