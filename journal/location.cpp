/*
 * Joins Qt's writable generic data folder with the journal's fixed subfolder and file name.
 */
#include "journal/location.h"

#include <QStandardPaths>

namespace journal {

QString DatabasePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Portrix/portrix.sqlite");
}

}  // namespace journal
