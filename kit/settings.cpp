/*
 * A single QSettings, made on the first call and shared by every later caller.
 */
#include "kit/settings.h"

namespace kit {

QSettings& Settings() {
  static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Portrix"),
                            QStringLiteral("portrix"));
  return settings;
}

}  // namespace kit
