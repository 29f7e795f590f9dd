#pragma once
// The names of the people in pictures being added: names proposed from file names, the one check of a
// typed name (a batch row, a renamed entry, a picture from the clipboard), and the Slovak counts of
// photographs that the batch speaks in.
#include <QString>
#include <QStringList>

// The name proposed for a picture file: its name without extension, "_", "-", "." and runs of blanks turned
// to one space, trimmed; empty for a name that is only a camera's counter ("IMG_0012", "DSC01234",
// "PXL_20240101_123456789", "20240101_123456", "WhatsApp Image 2024-01-01 at 12.00.00").
QString ProposedName(const QString& fileName);

// The name with blank characters (codes 0 to 32) removed from both ends; the name that is stored.
QString TrimmedName(const QString& name);

// The person's name of a game entry "name (ext)", as its picture file is named.
QString EntryName(const QString& entry);

// Why a name cannot be stored, empty when it can: trimmed, it is empty ("Chýba meno."); is "." or ".."
// or holds "/" or a control character (the character named in the reason); or it equals, ignoring case,
// one of `taken` (trimmed too): the other names of the batch and the entries' names ("Meno už je v hre.").
QString NameProblem(const QString& name, const QStringList& taken);

// "1 fotografiu", "3 fotografie", "5 fotografií": the count as the object of a verb ("Pridať …").
QString PhotographsToAdd(int count);

// The question for `count` photographs larger than the screen, in Slovak number agreement.
QString ShrinkQuestion(int count);
