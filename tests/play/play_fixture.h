#pragma once
// The game window under test: the whole program started in a folder of its own, one modal driver for
// the whole test (so that an unexpected message box fails the test instead of hanging it), and the
// steps a user takes, each done the way the user does it.
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "tests/support/modal_driver.h"
#include "tests/support/program.h"

class QAction;
class QWidget;
namespace kit {
class ListBox;
class Panel;
}  // namespace kit

namespace play_testing {

using testing_support::ModalDriver;

class PlayTest : public testing_support::ProgramTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Queues the answer to the next modal window; Done() checks that every queued answer ran.
  void Expect(ModalDriver::Answer answer) { driver_->Then(std::move(answer)); }
  void Done() { driver_->ExpectAllAnswered(); }

  // "Bodovanie" or "Kufor" with this file typed into the open dialog; then answers the message box that
  // follows, if one is given.
  void Open(QAction* command, const QString& path, ModalDriver::Answer then = nullptr);
  // A game of these entries, each with a small picture of a size of its own, in the format its
  // extension names. Returns the game file's path.
  QString GameWithPictures(const QString& name, const QStringList& entries);
  // The entry whose picture the picture area shows, told by the picture's size; empty for none.
  QString EntryOnScreen() const;

  // "Pridať" with the name typed into the name prompt and OK.
  void AddPlayer(const QString& name);
  // Scoring setup of the game with these players, then "Hráme!".
  void StartScoring(const QString& game, const QStringList& players);

  void Click(QWidget* control);
  // A click on the item of that text, as the user selects it.
  void ClickItem(kit::ListBox* list, const QString& text);
  void ClickTile(int row, int column);
  // Leaves covered only the tiles for which covered(row, column) is true, as if the others had been
  // uncovered before this round's steps; nobody pays for them and the round's history starts here.
  static void SetCovered(const std::function<bool(int row, int column)>& covered);
  // Lets the banner come down by itself, so that the next announcement is seen on its own.
  void WaitBannerDown();

  bool BannerUp() const;
  QString BannerText() const;
  int CoveredTiles() const;
  // Which of Panel1, Panel2 and Panel3 are visible, as "1", "2", "3" or "".
  QString VisiblePanels() const;

  std::unique_ptr<ModalDriver> driver_;
  QHash<QString, QSize> sizes_;
};

using testing_support::AcceptError;

}  // namespace play_testing
