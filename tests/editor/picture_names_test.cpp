// The names proposed from file names, the one check of a typed name, and the Slovak counts of the batch.
#include <gtest/gtest.h>

#include "editor/picture_names.h"
#include "tests/editor/printing.h"

namespace {

// Guards against a camera's counter proposed as a person's name, and against a real name losing its
// accents, its case or a word, or keeping separators and blanks.
TEST(ProposedName, FromTheFileName) {
  const struct {
    const char* file;
    const char* proposed;
  } cases[] = {
      {"jozef_novak.jpg", "jozef novak"},
      {"Mária-Kováčová.JPEG", "Mária Kováčová"},
      {"Ján.Ďurica.png", "Ján Ďurica"},
      {"  Peter   Pán__ml.heic", "Peter Pán ml"},
      {"Žofia 2.jpg", "Žofia 2"},
      {"foto10.jpg", "foto10"},
      {"noextension", "noextension"},
      {"IMG_0012.JPG", ""},
      {"IMG_0012 (1).jpg", ""},
      {"DSC01234.JPG", ""},
      {"DSCN0042.jpg", ""},
      {"PXL_20240101_123456789.jpg", ""},
      {"PXL_20240101_123456789.MP.jpg", ""},
      {"20240101_123456.jpg", ""},
      {"IMG-20240101-WA0001.jpeg", ""},
      {"WhatsApp Image 2024-01-01 at 12.00.00.jpeg", ""},
      {"P1000123.JPG", ""},
      {"IMG_Jozef.jpg", "IMG Jozef"},
      {"Image.png", "Image"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProposedName(QString::fromUtf8(c.file)), QString::fromUtf8(c.proposed)) << c.file;
  }
}

// Guards against a name that would lead out of the photo folder, split a game file's line or overwrite
// another person's picture (ignoring case) being let through, and against right names refused.
TEST(NameProblem, EachReason) {
  const QStringList taken{QStringLiteral("Jozef Novák"), QStringLiteral(" Mária ")};
  const QString slash = QStringLiteral("Meno obsahuje znak, ktorý nemôže byť v názve súboru: \"%1\"");
  const struct {
    QString name;
    QString problem;
  } cases[] = {
      {QStringLiteral("Peter"), {}},
      {QStringLiteral("  Peter  "), {}},
      {QStringLiteral("Jozef (ml.)"), {}},
      {QStringLiteral("\u00A0"), {}},  // a non-breaking space is not blank
      {QString(), QStringLiteral("Chýba meno.")},
      {QStringLiteral(" \t "), QStringLiteral("Chýba meno.")},
      {QStringLiteral("."), slash.arg(QStringLiteral("."))},
      {QStringLiteral(" .. "), slash.arg(QStringLiteral("."))},
      {QStringLiteral("a/b"), slash.arg(QStringLiteral("/"))},
      {QStringLiteral("Jozef\nNovák"), slash.arg(QStringLiteral("\\n"))},
      {QStringLiteral("Jozef\tNovák"), slash.arg(QStringLiteral("\\t"))},
      {QStringLiteral("Jo\u0001zef"), slash.arg(QStringLiteral("\\x01"))},
      {QStringLiteral("JOZEF NOVÁK"), QStringLiteral("Meno už je v hre.")},
      {QStringLiteral("mária"), QStringLiteral("Meno už je v hre.")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameProblem(c.name, taken), c.problem) << c.name.toStdString();
  }
  EXPECT_EQ(TrimmedName(QStringLiteral(" \t Jozef \u00A0 ")), QStringLiteral("Jozef \u00A0"));
  EXPECT_EQ(EntryName(QStringLiteral("Jozef (ml.) Novák (jpg)")), QStringLiteral("Jozef (ml.) Novák"));
}

// Guards the Slovak number agreement of the button and the question.
TEST(BatchTexts, AgreeWithTheCount) {
  EXPECT_EQ(PhotographsToAdd(0), QStringLiteral("0 fotografií"));
  EXPECT_EQ(PhotographsToAdd(1), QStringLiteral("1 fotografiu"));
  EXPECT_EQ(PhotographsToAdd(3), QStringLiteral("3 fotografie"));
  EXPECT_EQ(PhotographsToAdd(5), QStringLiteral("5 fotografií"));
  EXPECT_EQ(PhotographsToAdd(22), QStringLiteral("22 fotografií"));
  EXPECT_EQ(ShrinkQuestion(1),
            QStringLiteral("1 fotografia je väčšia ako obrazovka. Uložiť ju zmenšenú tak, aby sa zmestila?"));
  EXPECT_EQ(ShrinkQuestion(3),
            QStringLiteral("3 fotografie sú väčšie ako obrazovka. Uložiť ich zmenšené tak, aby sa zmestili?"));
  EXPECT_EQ(ShrinkQuestion(5),
            QStringLiteral("5 fotografií je väčších ako obrazovka. Uložiť ich zmenšené tak, aby sa zmestili?"));
}

}  // namespace
