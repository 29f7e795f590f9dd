#pragma once
// Opening the journal's database on the writer's thread: the checks at start, moving a damaged file
// aside, the durability settings and the migrations.
#include <QString>

namespace journal {

// Whether this program keeps the journal, and why not.
enum class Availability {
  Kept,
  Unavailable,    // the folder or file cannot be written, or opening failed: cause says why
  NewerSchema,    // a newer program's database: left alone
  OtherInstance,  // another running program holds the lock and writes
};

struct Opening {
  Availability availability = Availability::Unavailable;
  QString cause;   // for Unavailable
  QString notice;  // a text to show at once (a damaged database moved aside), empty when none
};

// Opens the database at path as the connection named connection on the calling thread, ready for writing
// when the result is Kept; the connection is removed again otherwise.
Opening OpenDatabase(const QString& connection, const QString& path);

// "Záznam hier bol poškodený; odložil som ho ako <name> a začínam nový."
QString DamagedNotice(const QString& movedName);

}  // namespace journal
