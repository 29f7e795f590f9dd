/*
 * Makes Qt's dialogs speak Slovak. A fallback translator answers, from a fixed table, the texts
 * that Qt's own Slovak file lacks. A proxy model rewrites the size, type and date columns of a
 * file dialog with a Slovak locale. InstallSlovakDialogs installs the two translators in an order
 * that lets Qt's file answer first wherever both know a text.
 */
#include "kit/slovak_dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kit {
namespace {

// What Qt's Slovak translation lacks of the texts its dialogs show: above all the standard buttons,
// which the platform theme names ("Cancel" beside "Otvoriť").
class MissingSlovak : public QTranslator {
public:
  using QTranslator::QTranslator;

  // A QTranslator with no loaded file calls itself empty; this one holds its texts in code, so it
  // answers false.
  bool isEmpty() const override { return false; }

  // Looks up "context|source" in the table, ignoring the disambiguation and the plural count. A
  // pair it does not know gives an empty string, which Qt treats as no translation.
  QString translate(const char* context, const char* source, const char*, int) const override {
    // Built once, on the first call, and shared by every later call.
    static const QHash<QString, QString> texts = {
        {"QPlatformTheme|OK", "OK"},
        {"QPlatformTheme|Save", "Uložiť"},
        {"QPlatformTheme|Save All", "Uložiť všetko"},
        {"QPlatformTheme|Open", "Otvoriť"},
        {"QPlatformTheme|&Yes", "Án&o"},
        {"QPlatformTheme|Yes to &All", "Áno &všetkým"},
        {"QPlatformTheme|&No", "&Nie"},
        {"QPlatformTheme|N&o to All", "N&ie všetkým"},
        {"QPlatformTheme|Abort", "Prerušiť"},
        {"QPlatformTheme|Retry", "Skúsiť znova"},
        {"QPlatformTheme|Ignore", "Ignorovať"},
        {"QPlatformTheme|Close", "Zavrieť"},
        {"QPlatformTheme|Cancel", "Zrušiť"},
        {"QPlatformTheme|Discard", "Zahodiť"},
        {"QPlatformTheme|Help", "Pomocník"},
        {"QPlatformTheme|Apply", "Použiť"},
        {"QPlatformTheme|Reset", "Obnoviť"},
        {"QPlatformTheme|Restore Defaults", "Obnoviť predvolené"},
        {"QAbstractFileIconProvider|Drive", "Disková jednotka"},
        {"QAbstractFileIconProvider|File", "Súbor"},
        {"QAbstractFileIconProvider|Unknown", "Neznámy"},
        {"QAbstractFileIconProvider|File Folder", "Priečinok"},
        {"QAbstractFileIconProvider|Folder", "Priečinok"},
        {"QAbstractFileIconProvider|Shortcut", "Odkaz"},
        {"QAbstractFileIconProvider|%1 File", "Súbor %1"},
        {"QFileDialog|Computer", "Počítač"},
    };
    return texts.value(QString::fromUtf8(context) + u'|' + QString::fromUtf8(source));
  }
};

// Passes Qt's file system model through unchanged except for the displayed text of columns 1 to 3.
class SlovakFileColumns : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Any other role, any other column, or a source that is not a QFileSystemModel goes through as
    // Qt gives it, so names and icons stay Qt's.
    if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
      return QIdentityProxyModel::data(index, role);
    const QFileInfo file = files->fileInfo(mapToSource(index));
    const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    switch (index.column()) {
      case 1:
        // Folders get no size; files get their size written the Slovak way.
        return file.isDir() ? QString() : slovak.formattedDataSize(file.size());
      case 2:
        if (file.isDir()) return QStringLiteral("Priečinok");
        // The type column: "Priečinok" for a folder, "Súbor jpg" for a file with the suffix jpg,
        // "Súbor" when there is no suffix.
        return file.suffix().isEmpty() ? QStringLiteral("Súbor") : QStringLiteral("Súbor ") + file.suffix();
      default:
        // Column 3, the date of last change, in the Slovak short form.
        return slovak.toString(file.lastModified(), QLocale::ShortFormat);
    }
  }
};

}  // namespace

void InstallSlovakDialogs() {
  // Installed first, so that Qt's translation, installed after it, is asked first.
  QCoreApplication::installTranslator(new MissingSlovak(QCoreApplication::instance()));
  auto* translator = new QTranslator(QCoreApplication::instance());
  // The file comes from Qt's translations folder. When it cannot be loaded, that translator is
  // deleted and only the fallback table answers.
  if (translator->load(QStringLiteral("qtbase_sk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

// The model belongs to the given parent.
QAbstractProxyModel* MakeSlovakFileColumns(QObject* parent) { return new SlovakFileColumns(parent); }

}  // namespace kit
