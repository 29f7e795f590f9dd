#include "kit/shell.h"

// GIO's headers name struct members "signals", which Qt's keyword macro would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QByteArray>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace kit {
namespace {

Shell desktopShell;
Shell* current = nullptr;

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, ObjectUnref>;

// Only a default that takes URIs: GIO gives a %f or a bare Exec line nothing for a text like
// "www.example.org", so such a browser would start without it.
AppInfo DefaultBrowser() { return AppInfo(g_app_info_get_default_for_type("x-scheme-handler/http", TRUE)); }

// The full path of a program named in $BROWSER or on the PATH; empty when it cannot be run.
QString ProgramPath(const QString& program) {
  if (program.contains(u'/')) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(program);
}

QString FallBackBrowser() {
  if (const QString program = ProgramPath(QStringLiteral("x-www-browser")); !program.isEmpty()) return program;
  // An entry with arguments of its own is passed over: we never split a command line.
  for (const QString& entry : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts))
    if (const QString program = ProgramPath(entry); !program.isEmpty()) return program;
  return {};
}

}  // namespace

void Shell::OpenMail(const QString& mailto) { QDesktopServices::openUrl(QUrl(mailto)); }

void Shell::StartBrowser(const QString& text) {
  if (const AppInfo browser = DefaultBrowser()) {
    QByteArray uri = text.toUtf8();
    GList uris{};
    uris.data = uri.data();
    // GIO puts the text, shell-quoted, in place of %u and splits the line back into argv itself: one
    // unchanged argument, spawned without a shell. A failed start is as silent as a missing browser.
    g_app_info_launch_uris(browser.get(), &uris, nullptr, nullptr);
    return;
  }
  if (const QString program = FallBackBrowser(); !program.isEmpty()) QProcess::startDetached(program, {text});
}

void SetShell(Shell* shell) { current = shell; }

Shell& CurrentShell() { return current ? *current : desktopShell; }

Browser ChosenBrowser() {
  if (const AppInfo browser = DefaultBrowser()) return {QString::fromUtf8(g_app_info_get_id(browser.get())), {}};
  return {{}, FallBackBrowser()};
}

}  // namespace kit
