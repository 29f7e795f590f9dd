/*
 * Registers look-alike families with Qt's font substitution table for three font names that
 * Windows-made pictures ask for, so text set in one of them is drawn in a similar face installed
 * here, the families listed in order of preference.
 */
#include "picture/font_lookalikes.h"

#include <QFont>
#include <QStringList>

namespace picture {

void InstallFontLookalikes() {
  QFont::insertSubstitutions(QStringLiteral("Bookman Old Style"),
                             {QStringLiteral("URW Bookman"), QStringLiteral("URW Bookman L"),
                              QStringLiteral("TeX Gyre Bonum")});
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                             {QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                              QStringLiteral("DejaVu Sans")});
}

}  // namespace picture
