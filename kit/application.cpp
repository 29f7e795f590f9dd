#include "kit/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

#include "kit/slovak_dialogs.h"
#include "picture/font_lookalikes.h"

namespace kit {

void PrepareApplication() {
  // The game speaks Slovak whatever the desktop's language, and so do Qt's own dialogs in it.
  InstallSlovakDialogs();
  // Qt's own dialogs look the same everywhere, and tests can answer them.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  picture::InstallFontLookalikes();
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
