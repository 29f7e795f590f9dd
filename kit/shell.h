#pragma once
// The desktop programs that the windows hand texts to: the mail program and the web browser. A text
// always goes as one argument of its own, never through a shell or a command line built from it, and a
// missing program is silent.
#include <QString>
#include <QStringList>

namespace kit {

class Shell {
public:
  virtual ~Shell() = default;

  // Hands a "mailto:" text to the desktop's mail handler, which opens a new message.
  virtual void OpenMail(const QString& mailto);
  // Starts the web browser of BrowserCommand() with the text.
  virtual void StartBrowser(const QString& text);
};

// The shell the windows use. SetShell(nullptr) brings back the desktop's own; the caller keeps
// ownership of a shell it sets and resets it before destroying it.
void SetShell(Shell* shell);
Shell& CurrentShell();

// The program and arguments that start the user's web browser with the text, the program as a full
// path; empty when there is none. The browser is the desktop's default (the x-scheme-handler/http entry
// of the XDG mimeapps.list files and its desktop file's Exec line), else x-www-browser, else the first
// entry of $BROWSER that names a program by itself.
QStringList BrowserCommand(const QString& text);

// Splits a desktop file's Exec line into program and arguments and puts the text, as one argument, in
// place of its %u, %U, %f or %F, or after the other arguments when it has none; other field codes are
// dropped and %% stands for %. Empty when the line is empty or a quote is left open.
QStringList ExecArguments(const QString& exec, const QString& text);

}  // namespace kit
