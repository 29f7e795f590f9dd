#pragma once
// The desktop programs that the windows hand texts to: the mail program and the web browser. A text
// always goes as one argument of its own, never through a shell or a command line built from it, and a
// missing program is silent.
#include <QString>

namespace kit {

class Shell {
public:
  virtual ~Shell() = default;

  // Hands a "mailto:" text to the desktop's mail handler, which opens a new message.
  virtual void OpenMail(const QString& mailto);
  // Starts the web browser of ChosenBrowser() with the text as its one argument.
  virtual void StartBrowser(const QString& text);
};

// The shell the windows use. SetShell(nullptr) brings back the desktop's own; the caller keeps
// ownership of a shell it sets and resets it before destroying it.
void SetShell(Shell* shell);
Shell& CurrentShell();

// The web browser that StartBrowser starts: the desktop's default for http links that takes URIs, named
// by its desktop file id; else x-www-browser, else the first entry of $BROWSER that names a program by
// itself, as the program's full path. Both are empty when there is none.
struct Browser {
  QString desktopId;
  QString program;
  bool operator==(const Browser&) const = default;
};
Browser ChosenBrowser();

}  // namespace kit
