// The program as app/main.cpp starts it, for the kill test: it continues the unfinished game when asked
// (or starts a scoring game of three players), then plays seeded random moves of the host until it is
// killed. Each state is told as one line appended to a log, written at once, so that a kill loses none:
//   start <last recorded> <last written> <resumed 0|1> <journal_mode> <synchronous> <state>
//   step <last recorded> <last written> <state>
// Usage: kill_game_child GAME_FILE SEED LOG
// With PORTRIX_KILL_FILE_GONE set, a new game's file is away while "Hráme!" begins it (a USB stick pulled
// after the game was opened) and back once the game is on disk.
// SIGTERM, SIGHUP and SIGINT quit as the program does.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "app/quit_signals.h"
#include "app/startup.h"
#include "game/game.h"
#include "journal/journal.h"
#include "journal/unfinished_game.h"
#include "kit/application.h"
#include "play/Main_Form.h"
#include "tests/support/modal_driver.h"
#include "tests/support/state_dump.h"

namespace {

using game::Command;

constexpr int kMaxMs = 120000;  // a child nobody kills ends by itself

int logFile = -1;

void Write(const QByteArray& line) {
  for (qsizetype done = 0; done < line.size();) {
    const ssize_t wrote = ::write(logFile, line.constData() + done, size_t(line.size() - done));
    if (wrote <= 0) std::_Exit(3);
    done += wrote;
  }
}

// A window on the stage is no move of the game and the journal never keeps it: the state is told without.
QByteArray Dump() {
  game::State state = Main->Game->Now();
  state.hostModal = false;
  return testing_support::StateDump(state);
}

QByteArray Marks() {
  journal::Journal* journal = app::GameJournal();
  return QByteArray::number(journal->LastRecorded()) + ' ' + QByteArray::number(journal->LastWritten().seq);
}

// Every window the program opens: the question to continue is answered "Áno", anything else (a wrong
// guess's taunt) is acknowledged. Each answer queues the next, so that every window has one.
testing_support::ModalDriver::Answer AnswerAnything(testing_support::ModalDriver* driver, bool* asked) {
  return [driver, asked](QWidget* dialog) {
    driver->Then(AnswerAnything(driver, asked));
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr;
    QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
    // Told, so that a child that fails says what the program said.
    std::fprintf(stderr, "kill_game_child: a window: %s\n", qUtf8Printable(box ? box->text() : dialog->windowTitle()));
    if (yes) {
      *asked = true;
      yes->click();
    } else if (ok) {
      ok->click();
    } else {
      dialog->close();
    }
  };
}

// One random move of the host: a tile, a guess (right about a third of the time), a pass, going on,
// undo or redo. The game refuses what does not fit the moment.
void Move(std::mt19937& random) {
  const game::State& s = Main->Game->Now();
  const auto below = [&](int n) { return int(random() % unsigned(n)); };
  const int pick = below(100);
  std::vector<Command> commands;
  if (s.goOn && pick >= 25) {
    commands.push_back(Command::GoOn());
  } else if (pick < 10) {
    commands.push_back(Command::Undo());
  } else if (pick < 18) {
    commands.push_back(Command::Redo());
  } else if (pick < 60) {
    std::vector<int> covered;
    for (int tile = 0; tile < game::kTiles; ++tile)
      if (s.covered[tile]) covered.push_back(tile);
    if (!covered.empty()) commands.push_back(Command::Uncover(covered[below(int(covered.size()))]));
  } else if (pick < 80 && !s.guesses.isEmpty()) {
    const int right = int(s.guesses.indexOf(s.entry));
    const int index = below(3) == 0 && right >= 0 ? right : below(int(s.guesses.size()));
    commands.push_back(Command::SelectGuess(index));
    commands.push_back(Command::Guess());
  } else {
    commands.push_back(Command::Pass());
  }
  for (const Command& command : commands) {
    try {
      Main->Run(command);
    } catch (const std::exception&) {
      // A command that stopped short (its message box is the stage's); the game goes on.
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kit::PrepareApplication();
  app::QuitOnSignals();
  if (argc != 4) {
    std::fprintf(stderr, "usage: kill_game_child GAME_FILE SEED LOG\n");
    return 2;
  }
  const QString gameFile = QString::fromLocal8Bit(argv[1]);
  std::mt19937 random(unsigned(std::strtoul(argv[2], nullptr, 10)));
  logFile = ::open(argv[3], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFile < 0) return 2;

  testing_support::ModalDriver driver(kMaxMs);
  bool asked = false;
  driver.Then(AnswerAnything(&driver, &asked));
  // No game on the command line: the unfinished one is offered.
  app::Start({QApplication::arguments().first()});
  journal::Journal* journal = app::GameJournal();
  const bool resumed = Main->Game->Now().mode == game::Mode::ScoringPlay;
  if (asked && !resumed) {
    std::fprintf(stderr, "kill_game_child: answered to continue, but the game did not come back: %s\n", Dump().constData());
    return 4;
  }
  if (!resumed) {
    const std::optional<QStringList> entries = journal::ReadEntries(gameFile);
    if (!entries) return 2;
    Main->Run(Command::OpenForScoring(gameFile, *entries));
    for (const char* name : {"Adam", "Beáta", "Cyril"}) Main->Run(Command::AddPlayer(QString::fromUtf8(name)));
    const QString away = gameFile + QStringLiteral(".away");
    const bool fileGone = qEnvironmentVariableIsSet("PORTRIX_KILL_FILE_GONE");
    if (fileGone && !QFile::rename(gameFile, away)) return 2;
    Main->Run(Command::StartPlay());
    // The game begins whole on disk before any kill may come.
    if (!journal->WaitUntilWritten(30000)) return 2;
    if (fileGone && !QFile::rename(away, gameFile)) return 2;
  }
  Write("start " + Marks() + ' ' + (resumed ? "1 " : "0 ") + journal->WriterPragma(QStringLiteral("journal_mode")).toLatin1() +
        ' ' + journal->WriterPragma(QStringLiteral("synchronous")).toLatin1() + ' ' + Dump() + '\n');
  // Told as soon as the journal has it (it records on the same signal, connected first), before the stage
  // draws, so that a kill seldom falls between a command recorded and its line.
  QObject::connect(Main->Game, &game::Game::Completed, [] { Write("step " + Marks() + ' ' + Dump() + '\n'); });

  QElapsedTimer running;
  running.start();
  QTimer steps;
  steps.setInterval(2);
  bool moving = false;
  QObject::connect(&steps, &QTimer::timeout, [&] {
    // One move at a time, and none while a window on the stage waits for the host.
    if (moving || QApplication::activeModalWidget()) return;
    if (running.elapsed() > kMaxMs) return QApplication::quit();
    moving = true;
    Move(random);
    moving = false;
  });
  steps.start();
  const int result = app::QuitRequested() ? 0 : QApplication::exec();
  app::Stop();
  return result;
}
