/*
 * Implements the editor test fixture's helpers: paths and byte reads of stored photographs,
 * opening the editor from the main window's commands while a ModalDriver answers each modal window
 * in turn, clicks and selections that wait for their prompts, and ways to make the photo folder a
 * tmpfs, read-only or full. Tests call InNewGame or InChangedGame and do their checks inside the
 * callback while the editor is open. TearDown undoes a mount or write protection set here before
 * running ProgramTest's own teardown.
 */
#include "tests/editor/editor_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "data/game_file.h"
#include "editor/Nova_Form.h"
#include "kit/list_box.h"
#include "kit/text.h"
#include "play/Main_Form.h"

namespace fs = std::filesystem;

namespace editor_testing {

fs::path Photo(const std::string& fileName) { return fs::path(PhotoFolder) / fileName; }

// A path that cannot be opened gives an empty string rather than an error.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the folder's direct entries are read, keyed by file name; a missing path gives an empty
// map.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (fs::is_regular_file(folder)) {
    // A plain file is returned under the empty name, so one call compares a folder or a single
    // file.
    files[""] = Bytes(folder);
  } else if (fs::is_directory(folder)) {
    for (const fs::directory_entry& file : fs::directory_iterator(folder))
      files[file.path().filename().string()] = Bytes(file.path());
  }
  return files;
}


void EditorTest::TearDown() {
  // The detached unmount comes first, so the write bit below is added to the folder underneath,
  // not to the tmpfs.
  if (mounted_) ::umount2(PhotoFolder.c_str(), MNT_DETACH);
  if (writeProtected_) fs::permissions(PhotoFolder, fs::perms::owner_write, fs::perm_options::add);
  ProgramTest::TearDown();
}

QString EditorTest::Source(const QString& fileName, int width, int height) {
  const fs::path made = kit::ToStd(WritePicture(fileName, width, height));
  const fs::path source = work_ / "Foto" / made.filename();
  fs::create_directories(source.parent_path());
  fs::copy_file(made, source, fs::copy_options::overwrite_existing);  // the photo folder may be a mount
  fs::remove(made);
  std::error_code notEmpty;
  // Removal with an error code deletes the photo folder only when it is empty; a folder holding
  // other pictures stays and the error is ignored.
  fs::remove(PhotoFolder, notEmpty);
  return kit::ToQ(source.string());
}

// The optional first answer handles a window that opens before the editor, such as the file
// chooser of InChangedGame.
void EditorTest::InEditor(QAction* command, const std::function<void()>& inside, ModalDriver::Answer first) {
  bool shown = false;
  ModalDriver driver;
  if (first) driver.Then(first);
  driver.Then([&](QWidget* dialog) {
    // A wrong window is cancelled so that its modal loop ends and the test goes on instead of
    // hanging.
    if (dialog != Nova) {
      ADD_FAILURE() << "expected the editor, got " << dialog->objectName().toStdString();
      testing_support::CancelDialog()(dialog);
      return;
    }
    shown = true;
    inside();
    // Rejecting the still-open editor ends its modal loop, letting trigger() return.
    if (Nova->isVisible()) Nova->reject();
  });
  command->trigger();
  driver.ExpectAllAnswered("around the editor");
  EXPECT_TRUE(shown) << "the editor did not open";
}

void EditorTest::InNewGame(const std::function<void()>& inside) { InEditor(Main->Vytvorihru1, inside); }

void EditorTest::InChangedGame(const QString& path, const std::function<void()>& inside) {
  InEditor(Main->Zmenivytvorenhru1, inside, testing_support::ChooseFile(path));
}

void EditorTest::Add(std::initializer_list<ModalDriver::Answer> answers) {
  ModalDriver driver;
  for (const ModalDriver::Answer& answer : answers) driver.Then(answer);
  QTest::mouseClick(Nova->Button1, Qt::LeftButton);
  driver.ExpectAllAnswered("after Pridať");
}

void EditorTest::AddPicture(const QString& path, const QString& name, ModalDriver::Answer then) {
  const auto prompt = testing_support::TypeAndClick(QStringLiteral("Edit1"), name, QStringLiteral("OKBtn"));
  if (then) Add({testing_support::ChooseFile(path), prompt, then});
  else Add({testing_support::ChooseFile(path), prompt});
}

void EditorTest::Select(int row, ModalDriver::Answer then) {
  kit::ListBox* list = Nova->ListBox1;
  ASSERT_LT(row, list->count());
  ModalDriver driver;
  if (then) driver.Then(then);
  list->scrollToItem(list->item(row));
  // The row is scrolled into view first so that its visual rectangle lies inside the viewport.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  driver.ExpectAllAnswered("after selecting row " + std::to_string(row));
}

void EditorTest::Click(QWidget* control, ModalDriver::Answer then) {
  ModalDriver driver;
  if (then) driver.Then(then);
  QTest::mouseClick(control, Qt::LeftButton);
  driver.ExpectAllAnswered("after a click on " + control->objectName().toStdString());
}

void EditorTest::TypeName(const QString& text) {
  QLineEdit* edit = Nova->Edit1;
  // Ctrl+A then Backspace clears the old text through keys, as a user would.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
  ASSERT_EQ(edit->text(), text);
}

bool EditorTest::MountPhotoFolder(const char* options) {
  // Only root may mount; false lets the caller skip the test.
  if (::geteuid() != 0) return false;
  fs::create_directories(PhotoFolder);
  if (::mount("tmpfs", PhotoFolder.c_str(), "tmpfs", 0, options) != 0) return false;
  mounted_ = true;
  return true;
}

void EditorTest::MakePhotoFolderReadOnly() {
  // Root writes past mode bits, so a mount is remounted read-only; otherwise the write bits are
  // removed and recorded for TearDown.
  if (mounted_) {
    ASSERT_EQ(::mount("tmpfs", PhotoFolder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << errno;
  } else {
    fs::permissions(PhotoFolder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    writeProtected_ = true;
  }
}

void EditorTest::FillPhotoFolder() {
  const std::string path = PhotoFolder + "/filler";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << errno;
  const std::string block(4096, 'x');
  // Writes 4096-byte blocks until a write fails or writes nothing.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // errno is saved before close, which may change it; ENOSPC shows the file system is full.
  const int err = errno;
  ::close(fd);
  ASSERT_EQ(err, ENOSPC);
}

}  // namespace editor_testing
