#include "kit/shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kit {
namespace {

Shell desktopShell;
Shell* current = nullptr;

// The full path of a program named in an Exec line or in $BROWSER; empty when it cannot be run.
QString ProgramPath(const QString& program) {
  if (program.contains(u'/')) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(program);
}

// The mimeapps.list files in the order of the XDG MIME Applications rules: user before system, and in
// each folder the current desktop's own list before the common one.
QStringList MimeAppsFiles() {
  QStringList desktops;
  for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
    desktops << desktop.toLower();
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  folders << QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
  QStringList files;
  for (const QString& folder : folders) {
    for (const QString& desktop : desktops) files << folder + u'/' + desktop + QStringLiteral("-mimeapps.list");
    files << folder + QStringLiteral("/mimeapps.list");
  }
  return files;
}

// The lines of a group of a desktop-entry style file, without comments and blank lines.
QStringList GroupLines(const QString& path, const QString& group) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString header = u'[' + group + u']';
  QStringList lines;
  bool inGroup = false;
  for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) inGroup = line == header;
    else if (inGroup) lines << line;
  }
  return lines;
}

QString Value(const QStringList& lines, const QString& key) {
  for (const QString& line : lines) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0 && line.left(equals).trimmed() == key) return line.mid(equals + 1).trimmed();
  }
  return {};
}

// The general escapes of desktop-entry strings; the Exec line's own quoting comes after them.
QString Unescape(const QString& value) {
  QString result;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != u'\\' || i + 1 == value.size()) {
      result += value[i];
      continue;
    }
    switch (value[++i].unicode()) {
      case 's': result += u' '; break;
      case 'n': result += u'\n'; break;
      case 't': result += u'\t'; break;
      case 'r': result += u'\r'; break;
      case '\\': result += u'\\'; break;
      default: result += u'\\'; result += value[i];
    }
  }
  return result;
}

QStringList DefaultBrowser(const QString& text) {
  for (const QString& list : MimeAppsFiles()) {
    const QString ids = Value(GroupLines(list, QStringLiteral("Default Applications")),
                              QStringLiteral("x-scheme-handler/http"));
    for (const QString& id : ids.split(u';', Qt::SkipEmptyParts)) {
      const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id.trimmed());
      if (entry.isEmpty()) continue;
      const QString exec = Value(GroupLines(entry, QStringLiteral("Desktop Entry")), QStringLiteral("Exec"));
      QStringList command = ExecArguments(Unescape(exec), text);
      if (command.isEmpty()) continue;
      command.first() = ProgramPath(command.first());
      if (!command.first().isEmpty()) return command;
    }
  }
  return {};
}

}  // namespace

void Shell::OpenMail(const QString& mailto) { QDesktopServices::openUrl(QUrl(mailto)); }

void Shell::StartBrowser(const QString& text) {
  const QStringList command = BrowserCommand(text);
  if (!command.isEmpty()) QProcess::startDetached(command.first(), command.mid(1));
}

void SetShell(Shell* shell) { current = shell; }

Shell& CurrentShell() { return current ? *current : desktopShell; }

QStringList BrowserCommand(const QString& text) {
  if (QStringList command = DefaultBrowser(text); !command.isEmpty()) return command;
  if (const QString program = ProgramPath(QStringLiteral("x-www-browser")); !program.isEmpty())
    return {program, text};
  // An entry with arguments of its own is passed over: we never split a command line.
  for (const QString& entry : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts))
    if (const QString program = ProgramPath(entry); !program.isEmpty()) return {program, text};
  return {};
}

QStringList ExecArguments(const QString& exec, const QString& text) {
  QStringList arguments;
  QString argument;
  bool inArgument = false;
  bool quoted = false;
  bool placed = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      // Inside quotes a backslash takes the next character as it is; field codes stay as written.
      if (c == u'\\' && i + 1 < exec.size()) argument += exec[++i];
      else if (c == u'"') quoted = false;
      else argument += c;
    } else if (c == u'"') {
      quoted = true;
      inArgument = true;
    } else if (c == u' ' || c == u'\t') {
      if (inArgument) arguments << argument;
      argument.clear();
      inArgument = false;
    } else if (c == u'%' && i + 1 < exec.size()) {
      const QChar code = exec[++i];
      if (code == u'%') {
        argument += u'%';
        inArgument = true;
      } else if (code == u'u' || code == u'U' || code == u'f' || code == u'F') {
        argument += text;
        inArgument = true;
        placed = true;
      }
    } else {
      argument += c;
      inArgument = true;
    }
  }
  if (quoted) return {};
  if (inArgument) arguments << argument;
  if (arguments.isEmpty()) return {};
  if (!placed) arguments << text;
  return arguments;
}

}  // namespace kit
