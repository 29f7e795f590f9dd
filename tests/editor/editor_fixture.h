#pragma once
// The game editor under test: the whole program started in a folder of its own, the editor opened by
// its menu commands, and the steps a user takes in it, each done the way the user does it.
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/editor/printing.h"
#include "tests/support/modal_driver.h"
#include "tests/support/program.h"

class QAction;

namespace editor_testing {

using testing_support::ModalDriver;

// The path of a file in the photo folder.
std::filesystem::path Photo(const std::string& fileName);
// The bytes of a file; empty when it cannot be read.
std::string Bytes(const std::filesystem::path& path);
// Every file of a folder by name, with its bytes; a plain file standing in the folder's place is listed
// under "". Tells whether anything in or around the photo folder was lost or left behind.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder);

using testing_support::AcceptError;

class EditorTest : public testing_support::ProgramTest {
protected:
  void TearDown() override;

  // A picture in a folder of the user's own, outside the photo folder; the photo folder stays missing
  // when nothing else is in it, as before the editor's first picture.
  QString Source(const QString& fileName, int width = 40, int height = 30);

  // Runs `inside` while the editor that the menu command opens is shown, and closes the editor afterwards
  // if it is still open. `first` answers the game file dialog of "Zmeniť vytvorenú hru".
  void InEditor(QAction* command, const std::function<void()>& inside, ModalDriver::Answer first = nullptr);
  void InNewGame(const std::function<void()>& inside);
  void InChangedGame(const QString& path, const std::function<void()>& inside);

  // "Pridať": picks the file in the picture dialog and types the name into the name prompt; `then`
  // answers what follows (an error box).
  void AddPicture(const QString& path, const QString& name, ModalDriver::Answer then = nullptr);
  // "Pridať" with every dialog answered by the caller.
  void Add(std::initializer_list<ModalDriver::Answer> answers);
  // A click on the entry in that row, as the user selects it; `then` answers what it shows.
  void Select(int row, ModalDriver::Answer then = nullptr);
  // A click on the control; `then` answers the modal window it shows.
  void Click(QWidget* control, ModalDriver::Answer then = nullptr);
  // Makes the name box hold exactly this text by keys: clears it, then types the text.
  void TypeName(const QString& text);

  // A small file system of its own over the photo folder, so that it can be filled or made read-only;
  // false when this process may not mount (not root).
  bool MountPhotoFolder(const char* options);
  // Remounts that file system read-only; without one, takes away the folder's write permission (which
  // holds for anyone but root).
  void MakePhotoFolderReadOnly();
  // Fills the photo folder's file system to the last page with the file "filler".
  void FillPhotoFolder();

private:
  bool mounted_ = false;
  bool writeProtected_ = false;
};

}  // namespace editor_testing
