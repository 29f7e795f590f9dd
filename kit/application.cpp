#include "kit/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

#include "kit/slovak_dialogs.h"

namespace kit {
namespace {

// The fonts the windows name, mapped to look-alikes from Debian's font packages.
void InstallFontSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("Bookman Old Style"),
                             {QStringLiteral("URW Bookman"), QStringLiteral("URW Bookman L"),
                              QStringLiteral("TeX Gyre Bonum")});
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                             {QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                              QStringLiteral("DejaVu Sans")});
}

}  // namespace

void PrepareApplication() {
  // The game speaks Slovak whatever the desktop's language, and so do Qt's own dialogs in it.
  InstallSlovakDialogs();
  // Qt's own dialogs look the same everywhere, and tests can answer them.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  InstallFontSubstitutes();
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  QApplication::setFont(font);
}

QString TitleFromProgramPath(const QString& path) {
  QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0) name.truncate(dot);
  if (name.isEmpty()) return name;
#ifdef Q_OS_WIN
  return name.left(1) + name.mid(1).toLower();
#else
  // File names here are lower case by custom; the title still reads as a name.
  return name.left(1).toUpper() + name.mid(1).toLower();
#endif
}

QString ProgramTitle() { return TitleFromProgramPath(QCoreApplication::applicationFilePath()); }

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace kit
