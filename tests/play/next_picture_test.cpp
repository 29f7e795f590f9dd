// The next round's picture is read while the present one is on screen: the one prepared is the one
// shown, a changed file is read again, and a failure is told when its turn comes.
#include <QAction>
#include <QFile>
#include <QPushButton>

#include <fcntl.h>
#include <sys/stat.h>

#include "data/game_file.h"
#include "game/game.h"
#include "kit/picture_box.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::AcceptError;
using play_testing::PlayTest;

class NextPictureTest : public PlayTest {
protected:
  QString PathOf(const QString& file) const { return QString::fromStdString((Photos() / file.toStdString()).string()); }
  // Paints the picture file over in place and gives it back its time: only a picture read before the
  // change still shows the old colour.
  void RepaintKeepingTime(const QString& file, QSize size, QColor colour) {
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(PathOf(file)).constData(), &before), 0);
    WritePicture(file, size.width(), size.height(), colour);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(PathOf(file)).constData(), times, 0), 0);
  }
  static QString FileOf(const QString& entry) { return kit::ToQ(EntryFileName(kit::ToStd(entry))); }
  QColor OnScreen() const { return Main->Image1->Picture().pixelColor(0, 0); }
};

// "Ďalší obrázok" must show the picture prepared while the host showed the present one, for the entry
// that presenter order brings next.
TEST_F(NextPictureTest, PresenterShowsThePicturePreparedForTheNextEntry) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Adam (bmp)", "Beáta (bmp)", "Cyril (bmp)"}));
  ASSERT_EQ(CurrentEntry(), "Adam (bmp)");
  testing_support::Wait(200);
  RepaintKeepingTime("Beáta.bmp", sizes_.value("Beáta (bmp)"), Qt::red);
  Click(Main->Button7);
  EXPECT_EQ(CurrentEntry(), "Beáta (bmp)");
  EXPECT_EQ(OnScreen(), QColor(Qt::darkCyan)) << "the picture was read again instead of prepared";

  // A picture written again since it was prepared is read again.
  testing_support::Wait(200);
  WritePicture("Cyril.bmp", 20, 20, Qt::yellow);
  Click(Main->Button7);
  EXPECT_EQ(CurrentEntry(), "Cyril (bmp)");
  EXPECT_EQ(OnScreen(), QColor(Qt::yellow));
}

// Scoring play draws the next round's entry while a round is on, and that draw is the next round, shown
// as it was when it was prepared.
TEST_F(NextPictureTest, ScoringPlaysTheEntryDrawnAhead) {
  StartScoring(GameWithPictures("Hra", {"Adam (bmp)", "Beáta (bmp)", "Cyril (bmp)"}), {"Eva", "Jozef"});
  QHash<QString, QColor> painted;  // what each file holds now; darkCyan as written
  for (int round = 0; round < 6; ++round) {
    const QString drawn = Main->Game->Now().upcoming;
    ASSERT_FALSE(drawn.isEmpty());
    testing_support::Wait(200);
    const QColor prepared = painted.value(drawn, Qt::darkCyan);
    painted[drawn] = QColor(200, 10 * round, 0);
    RepaintKeepingTime(FileOf(drawn), sizes_.value(drawn), painted[drawn]);
    ClickItem(Main->ListBox1, CurrentEntry());
    Click(Main->Button1);
    Click(Main->BtnDalej);
    EXPECT_EQ(CurrentEntry(), drawn);
    EXPECT_EQ(OnScreen(), prepared) << "round " << round << ": the picture was read again instead of prepared";
  }
}

// A picture that cannot be loaded must say so when its turn comes, not while the one before is shown.
TEST_F(NextPictureTest, FailureIsToldWhenItsTurnComes) {
  const QString game = GameWithPictures("Hra", {"Adam (bmp)", "Beáta (bmp)"});
  QFile::resize(PathOf("Beáta.bmp"), 20);
  Open(Main->Skre1, game);  // no error box here: the driver fails the test on one
  testing_support::Wait(200);
  QString message;
  Expect(AcceptError(&message));
  Click(Main->Button7);
  Done();
  EXPECT_TRUE(message.contains("Beáta.bmp")) << message.toStdString();
  EXPECT_EQ(CurrentEntry(), "Beáta (bmp)");
}

}  // namespace
