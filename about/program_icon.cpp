/*
 * Loads the program's XPM picture as a 32-bit RGB image and, for window icons, adds it scaled to
 * five square sizes, from 16 to 64, into one QIcon.
 */
#include "about/program_icon.h"

#include <QPixmap>

#include "about/program_icon.xpm"

QImage ProgramIconPicture() { return QImage(program_icon_xpm).convertToFormat(QImage::Format_RGB32); }

QIcon ProgramWindowIcon() {
  const QImage picture = ProgramIconPicture();
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64})
    icon.addPixmap(QPixmap::fromImage(picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  return icon;
}
