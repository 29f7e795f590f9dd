// Presenter mode and the picture rounds: the order of the pictures, the toolbar, where the picture and
// its tiles land, and what a picture that fails to load leaves behind.
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "data/game_file.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/text.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::AcceptError;
using play_testing::PlayTest;

class PresenterTest : public PlayTest {
protected:
  // What the user sees of a round: which entry, whether the banner announced the start, and the
  // picture covered by all its tiles.
  void ExpectRound(const QString& entry, bool banner) {
    EXPECT_EQ(CurrentEntry(), entry);
    EXPECT_EQ(Main->ListBox1->Item(Main->ListBox1->ItemIndex()), entry);
    EXPECT_EQ(EntryOnScreen(), entry);
    EXPECT_TRUE(kit::Visible(Main->Image1));
    EXPECT_EQ(CoveredTiles(), 100);
    EXPECT_EQ(BannerUp(), banner);
    if (banner) {
      EXPECT_EQ(BannerText(), "Hráme od začiatku.");
    }
  }

  // The control on top at the middle of this one, as a click there would find it.
  static QWidget* OnTopAt(QWidget* control) {
    return Main->Client->childAt(control->mapTo(Main->Client, control->rect().center()));
  }

  struct TileState {
    bool covered;
    QRect place;
    bool operator==(const TileState&) const = default;
  };
  static std::vector<TileState> Tiles() {
    std::vector<TileState> tiles;
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) tiles.push_back({kit::Visible(Tile(r, c)), Tile(r, c)->geometry()});
    return tiles;
  }
};

// Presenter order must follow the sorted guess list, wrap to the first entry, and announce the start
// on the first and on every wrapped picture only. One picture in each format the game offers.
TEST_F(PresenterTest, PicturesComeInListOrderAndWrapWithTheBanner) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Zuzana (png)", "adam (jpg)", "Eva (bmp)"}));
  ExpectRound("adam (jpg)", true);
  const char* const next[] = {"Eva (bmp)", "Zuzana (png)", "adam (jpg)", "Eva (bmp)"};
  for (const char* entry : next) {
    SCOPED_TRACE(entry);
    WaitBannerDown();
    Click(Main->Button7);
    ExpectRound(QString::fromUtf8(entry), QString::fromUtf8(entry) == "adam (jpg)");
  }
}

// With a single entry every picture is a new start and must say so.
TEST_F(PresenterTest, OneEntryAnnouncesEveryPicture) {
  Open(Main->Skre1, GameWithPictures("Sam", {"Jozef (png)"}));
  ExpectRound("Jozef (png)", true);
  for (int i = 0; i < 2; ++i) {
    WaitBannerDown();
    Click(Main->Button7);
    ExpectRound("Jozef (png)", true);
  }
}

// A game file from Windows, in Windows-1250, must show its names with their diacritics and find their
// pictures, whose file names are UTF-8 here.
TEST_F(PresenterTest, WindowsGameFileFindsItsPictures) {
  GameWithPictures("Utf", {"Mária (png)", "Šimon (bmp)"});
  const QString path = kit::ToQ(PhotoFolder) + "/Windows.pxg";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x8aimon (bmp)\r\nM\xe1ria (png)\r\n");
  file.close();
  Open(Main->Skre1, path);
  EXPECT_EQ(Main->ListBox1->Items(), QStringList({"Mária (png)", "Šimon (bmp)"}));
  ExpectRound("Mária (png)", true);
  WaitBannerDown();
  Click(Main->Button7);
  ExpectRound("Šimon (bmp)", false);
}

// The tiles cover the picture area, not the picture: a picture larger than the area must neither grow
// the area nor the grid, and a tiny one must still lie under a full grid.
TEST_F(PresenterTest, GridSpansTheAreaWhateverThePictureSize) {
  WritePicture("Velky.png", 3000, 2000);
  WritePicture("Maly.png", 8, 6);
  Open(Main->Skre1, WriteGame("Hra", {"Maly (png)", "Velky (png)"}));
  const QRect client = Main->Client->rect();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(CurrentEntry().toStdString());
    EXPECT_EQ(Main->Image1->geometry(), client);
    EXPECT_EQ(CoveredTiles(), 100);
    EXPECT_EQ(Tile(1, 1)->x(), (client.width() - 2) / 2 - client.width() / 2);
    EXPECT_EQ(Tile(10, 10)->geometry().right(), client.right());
    EXPECT_EQ(Tile(10, 10)->geometry().bottom(), client.bottom());
    WaitBannerDown();
    Click(Main->Button7);
  }
}

// A game opened while presenter mode is on starts its own sequence from the first entry.
TEST_F(PresenterTest, AnotherGameStartsAgainAtItsFirstEntry) {
  const QString first = GameWithPictures("Prva", {"Jozef (png)", "Karol (png)"});
  const QString second = GameWithPictures("Druha", {"Mária (bmp)", "Oľga (png)"});
  Open(Main->Skre1, first);
  WaitBannerDown();
  Click(Main->Button7);
  ExpectRound("Karol (png)", false);
  Open(Main->Skre1, second);
  ExpectRound("Mária (bmp)", true);
}

// The toolbar must stay clickable above the tiles and above the banner that announces the start;
// the tiles must lie above the picture.
TEST_F(PresenterTest, ToolbarStaysOnTopOfTilesAndBanner) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"}));
  ASSERT_TRUE(BannerUp());
  EXPECT_EQ(OnTopAt(Main->Button6), Main->Button6);
  EXPECT_EQ(OnTopAt(Main->Button7), Main->Button7);
  WaitBannerDown();
  EXPECT_EQ(OnTopAt(Main->Button6), Main->Button6);
  EXPECT_EQ(OnTopAt(Tile(5, 5)), Tile(5, 5));
  Click(Main->Button7);
  EXPECT_EQ(OnTopAt(Main->Button7), Main->Button7);
}

// "Odkry celý obrázok" shows the whole picture without ending the round; "Ďalší obrázok" then covers
// the next one.
TEST_F(PresenterTest, UncoverWholePictureKeepsTheRound) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"}));
  WaitBannerDown();
  Click(Main->Button6);
  EXPECT_EQ(CoveredTiles(), 0);
  EXPECT_EQ(CurrentEntry(), "Jozef (png)");
  EXPECT_EQ(EntryOnScreen(), "Jozef (png)");
  EXPECT_TRUE(kit::Visible(Main->Image1));
  EXPECT_FALSE(BannerUp());
  EXPECT_EQ(VisiblePanels(), "3");
  Click(Main->Button7);
  ExpectRound("Karol (png)", false);
}

// In presenter mode nobody is on turn: a tile only uncovers, and the last one must not end a round,
// announce the entry or reach for a player (the players list is empty here).
TEST_F(PresenterTest, TileClickOnlyUncovers) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"}));
  WaitBannerDown();
  ClickTile(4, 7);
  EXPECT_FALSE(kit::Visible(Tile(4, 7)));
  EXPECT_EQ(CoveredTiles(), 99);
  EXPECT_FALSE(BannerUp());
  // The rest but one uncovered at once: a click each would only wait for nothing.
  SetCovered([](int r, int c) { return r * c == 100; });
  ClickTile(10, 10);
  QTest::qWait(50);
  EXPECT_EQ(CoveredTiles(), 0);
  EXPECT_FALSE(BannerUp());
  EXPECT_FALSE(kit::Visible(Main->BtnDalej));
  EXPECT_EQ(Main->Label2->text(), "Label2");
  EXPECT_EQ(CurrentEntry(), "Jozef (png)");
  EXPECT_EQ(VisiblePanels(), "3");
}

struct FailureCase {
  const char* entry;
  QByteArray bytes;     // the picture file's content; null for no file
  const char* message;  // the whole message, or empty when it must name the file
};

// A picture that fails to load must be reported with the loader's message, leave the new entry as the
// current one and the picture area hidden, and leave the tiles of the previous round as they were.
// The next "Ďalší obrázok" goes on with the sequence.
TEST_F(PresenterTest, PictureThatFailsToLoad) {
  const FailureCase cases[] = {
      {"Karol (png)", QByteArray(), ""},
      {"Karol (xyz)", "xyz", "Unknown picture file extension (.xyz)"},
      {"Karol (png)", "\x89PNG\r\n\x1a\n this is not the rest of a PNG", ""},
      {"Karol (bmp)", "BM this is no bitmap", ""},
      {"Karol (jpg)", "\xff\xd8\xff this is no JPEG", ""},
  };
  int game = 0;
  for (const FailureCase& c : cases) {
    const QString entry = QString::fromUtf8(c.entry);
    SCOPED_TRACE(testing::Message() << c.entry << " " << c.bytes.size() << " bytes");
    sizes_.clear();
    const QString file = kit::ToQ(PhotoFolder) + "/" + kit::ToQ(EntryFileName(kit::ToStd(entry)));
    QFile::remove(file);
    GameWithPictures("Hra", {"Jozef (png)"});
    const QString path = WriteGame(QStringLiteral("Hra%1").arg(++game), {"Jozef (png)", entry});
    if (!c.bytes.isNull()) {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(c.bytes);
    }

    Open(Main->Skre1, path);
    WaitBannerDown();
    ClickTile(2, 3);
    const std::vector<TileState> before = Tiles();

    QString message;
    Expect(AcceptError(&message));
    Click(Main->Button7);
    Done();
    if (*c.message) {
      EXPECT_EQ(message, QString::fromUtf8(c.message));
    } else {
      EXPECT_TRUE(message.contains(file)) << message.toStdString();
      if (c.bytes.isNull()) {
        EXPECT_TRUE(message.contains("File not found")) << message.toStdString();
      }
    }
    EXPECT_EQ(CurrentEntry(), entry);
    EXPECT_EQ(Main->ListBox1->ItemIndex(), 1);
    EXPECT_FALSE(kit::Visible(Main->Image1));
    EXPECT_TRUE(Tiles() == before);
    EXPECT_EQ(VisiblePanels(), "3");

    Click(Main->Button7);
    ExpectRound("Jozef (png)", true);
  }
}

// A game without entries must stop "Kufor" with the list's index error before anything changes; the
// window stays in presenter mode with the last picture and its tiles.
TEST_F(PresenterTest, EmptyGameStopsWithTheIndexError) {
  Open(Main->Skre1, GameWithPictures("Hra", {"Jozef (png)"}));
  WaitBannerDown();
  ClickTile(1, 1);
  const std::vector<TileState> before = Tiles();
  QString message;
  Open(Main->Skre1, WriteGame("Prazdna", {}), AcceptError(&message));
  EXPECT_EQ(message, "List index out of bounds (-1)");
  EXPECT_EQ(VisiblePanels(), "3");
  EXPECT_EQ(Main->ListBox1->Count(), 0);
  EXPECT_EQ(CurrentEntry(), "Jozef (png)");
  EXPECT_EQ(EntryOnScreen(), "Jozef (png)");
  EXPECT_TRUE(kit::Visible(Main->Image1));
  EXPECT_TRUE(Tiles() == before);
  EXPECT_FALSE(BannerUp());
}

// The placement formula for a 1024 x 768 window: the tiles start one pixel left of the client area in
// both modes (the outer width less 2, halved, less half the area), and the picture area itself is
// back at its place in the layout once shown.
TEST_F(PresenterTest, PlacementInA1024By768Window) {
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
  Main->showNormal();
  Main->setGeometry(0, 0, 1024, 768);
  QTest::qWait(50);
  ASSERT_EQ(Main->size(), QSize(1024, 768));
  const int height = Main->Client->height();
  const int top = (768 - 20) / 2 - height / 2;

  StartScoring(game, {"Eva"});
  ASSERT_EQ(Main->Image1->width(), 839);
  EXPECT_EQ(Tile(1, 1)->pos(), QPoint(-1, top));
  EXPECT_EQ(Tile(1, 1)->width(), 83);
  EXPECT_EQ(Tile(10, 10)->pos(), QPoint(754, top + 9 * height / 10));
  EXPECT_EQ(Main->Image1->pos(), QPoint(0, 0));

  Open(Main->Skre1, game);
  ASSERT_EQ(Main->Image1->width(), 1024);
  EXPECT_EQ(Tile(1, 1)->pos(), QPoint(1022 / 2 - 1024 / 2, top));
  EXPECT_EQ(Tile(1, 2)->x(), -1 + 102);
  EXPECT_EQ(Main->Image1->pos(), QPoint(0, 0));
}

}  // namespace
