#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "about/OPrograme_Form.h"
#include "about/program_icon.h"
#include "app/first_start.h"
#include "app/game_recording.h"
#include "app/quit_signals.h"
#include "kit/Nazov_Form.h"
#include "editor/Nova_Form.h"
#include "data/errors.h"
#include "data/game_file.h"
#include "kit/application.h"
#include "kit/guard.h"
#include "kit/text.h"
#include "kit/events.h"
#include "kit/message_box.h"
#include "journal/journal.h"
#include "journal/replay.h"
#include "journal/unfinished_game.h"
#include "phones/Mobily_Form.h"
#include "phones/room.h"
#include "play/Main_Form.h"
#include "play/turn_clock.h"
#include "results/Vysledky_Form.h"

namespace app {

namespace {

journal::Journal* Journal = nullptr;
GameRecording* Recording = nullptr;
// "Výsledky hier", made when first asked for.
TVysledky* Results = nullptr;

// The last game of the photo folder that is still open, offered before anything else; true when it was
// brought back.
bool OfferUnfinishedGame() {
  const journal::Offer offer = journal::OfferAtStart(*Journal, kit::ToQ(PhotoFolder));
  switch (offer.kind) {
    case journal::Offer::Kind::None:
      return false;
    case journal::Offer::Kind::CannotContinue:
      // Told once: the game cannot go on, so it is not offered again.
      kit::ShowMessage(offer.text);
      Journal->Finish(offer.game.id, journal::Outcome::Left);
      return false;
    case journal::Offer::Kind::Ask:
      if (!kit::AskYesNo(offer.text)) {
        // A logout while the question was up is no answer: the game stays offered.
        if (QuitRequested()) return false;
        Journal->Finish(offer.game.id, journal::Outcome::Left);
        return false;
      }
      if (const journal::Replayed replayed = Recording->Continue(offer); !replayed.ok) {
        kit::ShowMessage(journal::CannotContinueText(offer.game));
        return false;
      }
      Main->ShowBroughtBack();
      return true;
  }
  return false;
}

}  // namespace

journal::Journal* GameJournal() { return Journal; }

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QStringLiteral("--desktop")) {
      line.desktop = true;
    } else if (!argument.startsWith(u'-') && line.file.isEmpty()) {
      line.file = QFileInfo(argument).absoluteFilePath();
    }
  }
  return line;
}

void UseDesktopFolder() {
  const std::filesystem::path folder = kit::ToStd(QDir::homePath() + QStringLiteral("/Portrix"));
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (!error) std::filesystem::current_path(folder, error);
  if (error) throw IoError::FromErrno(error.value());
}

void Start(const QStringList& arguments) {
  const CommandLine line = ParseCommandLine(arguments);
  // The working folder first: the photo folder is fixed from it, once, before any window reads it.
  if (line.desktop) kit::Guard(UseDesktopFolder);
  kit::Guard([] {
    SetPhotoFolder();
    GiveDemo(DemoFolderBeside(QCoreApplication::applicationDirPath()), PhotoFolder);
  });
  Journal = new journal::Journal();
  const journal::Opening opening = Journal->Open();
  // Shown when it happens, not inside the command that met it.
  QObject::connect(Journal, &journal::Journal::Warning, Journal,
                   [](const QString& text) { QTimer::singleShot(0, [text] { kit::ShowMessage(text); }); });
  QGuiApplication::setWindowIcon(ProgramWindowIcon());
  kit::CreateForm(Main);
  kit::CreateForm(Nova);
  // The editor offers to shrink a photograph that would not fit the picture area of scoring play.
  Nova->ScoringPictureRoom = [](const QScreen* screen) { return Main->ScoringPictureRoom(screen); };
  kit::CreateForm(Nazov);
  kit::CreateForm(OPrograme);
  Recording = new GameRecording(*Main->Game, *Journal, kit::ToQ(PhotoFolder));
  Mobily = new TMobily(Main->Game);
  kit::OnClick(Main->Hrismobilmi1, [] { Mobily->ShowWindow(); });
  QObject::connect(Main->Clock, &TurnClock::Set, Mobily->Room, [] {
    const TurnClock* clock = Main->Clock;
    Mobily->Room->SetClock(clock->Shown(), clock->Left(), clock->Running(), clock->Paused());
  });
  Main->NewGame = [] { Nova->NewGame(); };
  Main->ChangeGame = [](const QString& game) { Nova->ChangeGame(game); };
  Main->ShowAbout = [] { OPrograme->ShowModal(); };
  Main->ShowResults = [] {
    if (!Results) Results = new TVysledky(Journal);
    Results->ShowWindow();
  };
  // Without a window manager a frameless window keeps its old size when maximised.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) Main->setGeometry(screen->availableGeometry());
  Main->showMaximized();
  if (!opening.notice.isEmpty()) kit::ShowMessage(opening.notice);
  // A game given on the command line is opened without a question: the unfinished one waits.
  bool broughtBack = false;
  if (line.file.isEmpty()) {
    kit::Guard([&broughtBack] { broughtBack = OfferUnfinishedGame(); });
  } else {
    kit::Guard([&line] { Main->OpenGiven(line.file); });
  }
  // The phones of a game brought back find it again by themselves; a game begun now starts without them.
  kit::Guard([broughtBack] {
    // A logout during the question leaves the game and its phones as they were, for the next start.
    if (QuitRequested()) return;
    if (broughtBack) Mobily->TurnOnAgain();
    else Mobily->StartOff();
  });
}

void Stop() {
  if (Recording) Recording->ProgramClosing();
  delete Recording;
  Recording = nullptr;
  delete Results;
  Results = nullptr;
  delete Mobily;
  Mobily = nullptr;
  delete OPrograme;
  OPrograme = nullptr;
  delete Nazov;
  Nazov = nullptr;
  delete Nova;
  Nova = nullptr;
  delete Main;
  Main = nullptr;
  // Writes what is still queued.
  delete Journal;
  Journal = nullptr;
}

}  // namespace app
