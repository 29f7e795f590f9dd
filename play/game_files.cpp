/*
 * Turns a chosen file into the game file to open, unpacking a ".pxz" bundle into the photo folder
 * first, and saves a created game as a bundle. GameFileFor inspects the bundle under a progress
 * window, asks about pictures and a game of other content, then imports. OpenGiven reads the
 * resulting file before PlayGame takes it, and Poslahru1Click writes a chosen ".pxg" game out,
 * remembering the folder it was saved to.
 */
#include "play/game_files.h"

#include <QDir>
#include <QFileInfo>

#include "data/bundle.h"
#include "data/game_file.h"
#include "kit/message_box.h"
#include "kit/open_dialog.h"
#include "kit/progress.h"
#include "kit/settings.h"
#include "kit/text.h"
#include "play/Main_Form.h"

namespace {

// The folder of the last saved bundle, used as the save dialog's starting folder. It defaults to
// the home folder.
const QString kLastBundleFolder = QStringLiteral("Main/PriecinokBalikov");

}  // namespace

QString GameFileFor(const QString& chosen) {
  const std::string path = kit::ToStd(chosen);
  if (!IsBundlePath(path)) return chosen;
  BundlePlan plan;
  {
    kit::ProgressWindow progress(QStringLiteral("Balík hry sa kontroluje…"));
    plan = InspectBundle(path, progress.Callback());
  }
  bool replacePictures = false;
  // The pictures question is asked only when at least one picture differs.
  if (const int different = plan.DifferentPictures(); different > 0) {
    replacePictures = kit::AskYesNo(
        QStringLiteral("%1 fotografií z balíka už je v priečinku fotky a sú iné. Nahradiť ich?").arg(different));
  }
  // The game question is asked only when a game of that name exists with other content.
  const bool replaceGame =
      plan.game.found == BundlePlan::Found::Different &&
      kit::AskYesNo(QStringLiteral("Hra \"%1\" už existuje a je iná. Nahradiť ju?").arg(kit::ToQ(plan.gameName)));
  kit::ProgressWindow progress(QStringLiteral("Balík hry sa rozbaľuje…"));
  return kit::ToQ(ImportBundle(plan, replacePictures, replaceGame, progress.Callback()));
}

void TMain::Poslahru1Click() {
  if (!ChooseGame(QStringLiteral("Vytvorené hry|*.pxg"))) return;
  const QString game = OpenDialog1->FileName;
  SaveDialog1->InitialDir = kit::Settings().value(kLastBundleFolder, QDir::homePath()).toString();
  // The suggested bundle name is the game's base name with ".pxz".
  SaveDialog1->FileName = QFileInfo(game).completeBaseName() + QStringLiteral(".pxz");
  if (!SaveDialog1->Execute(this)) return;
  // The folder is remembered only once the dialog is accepted, before writing starts.
  kit::Settings().setValue(kLastBundleFolder, QFileInfo(SaveDialog1->FileName).absolutePath());
  kit::ProgressWindow progress(QStringLiteral("Balík hry sa ukladá…"));
  WriteBundle(kit::ToStd(game), kit::ToStd(SaveDialog1->FileName), progress.Callback());
}

void TMain::OpenGiven(const QString& file) {
  const QString path = GameFileFor(file);
  // Read first: a game that cannot be opened leaves the window as it was.
  ReadGameFile(kit::ToStd(path));
  PlayGame(path, true);
}
