#pragma once
// The program's start-up, as a library function so that tests can start the program in-process.
#include <QString>
#include <QStringList>

namespace journal {
class Journal;
}

namespace app {

// What the command line asks: "portrix [--desktop] [FILE]".
struct CommandLine {
  // Started from the desktop: the working folder is ~/Portrix, whatever folder the file manager is in.
  bool desktop = false;
  // A game or bundle to open in presenter mode, as a full path; empty for none.
  QString file;
};

// Reads the arguments (the program's name first); a relative file is taken against the current folder.
CommandLine ParseCommandLine(const QStringList& arguments);

// Makes ~/Portrix the working folder, creating it when missing. Raises IoError.
void UseDesktopFolder();

// Follows the command line (the working folder first, since the photo folder is fixed from it), gives a
// photo folder that does not exist yet the demo game installed beside the program, creates
// the four windows once each, in order, shows the game window borderless and maximised, and then opens
// the file given, if any; a file that cannot be opened is told in a message and the window stays empty.
// Without a file it offers to continue the photo folder's unfinished game, as the journal keeps it.
void Start(const QStringList& arguments = {});
// Destroys the windows, in reverse order, and closes the journal.
void Stop();

// The journal of this run's games; nullptr outside Start and Stop.
journal::Journal* GameJournal();

}  // namespace app
