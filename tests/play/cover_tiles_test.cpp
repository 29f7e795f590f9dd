// The 100 cover tiles: their names and captions, the grid that CoverPicture lays over the picture area,
// and the uncovered test.
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <array>

#include "kit/panel.h"
#include "kit/picture_box.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using play_testing::PlayTest;
using CoverTilesTest = PlayTest;

// Row and column written one after the other without padding; a padded or separated form would miss
// every lookup by name.
TEST(TileNameTest, RowThenColumnInDecimal) {
  const struct {
    int row, column;
    const char* name;
  } cases[] = {{1, 1, "Panel11"}, {1, 10, "Panel110"}, {10, 1, "Panel101"}, {10, 10, "Panel1010"}, {3, 7, "Panel37"}};
  for (const auto& c : cases) EXPECT_EQ(TileName(c.row, c.column), c.name) << c.row << "," << c.column;
}

// Every tile must be found by its name among the window's own controls, lie on the window (not on the
// picture area), start hidden and read its row letter and column.
TEST_F(CoverTilesTest, HundredTilesWithTheirCaptions) {
  const QList<kit::Panel*> tiles =
      Main->findChildren<kit::Panel*>(QRegularExpression(QStringLiteral("^Panel\\d\\d+$")));
  EXPECT_EQ(tiles.size(), 100);
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      kit::Panel* tile = Tile(r, c);
      ASSERT_NE(tile, nullptr) << r << "," << c;
      EXPECT_EQ(tile->parentWidget(), Main->Client);
      EXPECT_FALSE(kit::Visible(tile));
      EXPECT_EQ(tile->Caption(), QChar(u'A' + r - 1) + QStringLiteral(" ") + QString::number(c));
    }
  }
  EXPECT_EQ(Tile(3, 10)->Caption(), "C 10");
  EXPECT_EQ(Tile(10, 1)->Caption(), "J 1");
  EXPECT_EQ(Tile(1, 1)->font().family(), "Bookman Old Style");
  EXPECT_EQ(Tile(1, 1)->font().pixelSize(), 23);
}

struct GridCase {
  QRect area;
  std::array<int, 10> lefts, tops;
};

// The grid must start its tiles by the exact integer arithmetic: product before division, each start
// rounded by itself. Rounding the tile width first shifts columns by up to nine pixels.
TEST_F(CoverTilesTest, CoverPictureStartsTheTilesOnTheIntegerGrid) {
  const GridCase cases[] = {
      {{5, 7, 1024, 768},
       {5, 107, 209, 312, 414, 517, 619, 721, 824, 926},
       {7, 83, 160, 237, 314, 391, 467, 544, 621, 698}},
      {{0, 0, 1000, 500},
       {0, 100, 200, 300, 400, 500, 600, 700, 800, 900},
       {0, 50, 100, 150, 200, 250, 300, 350, 400, 450}},
      // The scoring-play area of a 1024 x 768 window, one pixel left of the client area.
      {{-1, 0, 839, 749},
       {-1, 82, 166, 250, 334, 418, 502, 586, 670, 754},
       {0, 74, 149, 224, 299, 374, 449, 524, 599, 674}},
      {{0, 0, 9, 5}, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
  };
  // Hidden, the picture area keeps the place given here instead of its place in the layout.
  Main->Image1->hide();
  for (const GridCase& g : cases) {
    SCOPED_TRACE(testing::Message() << g.area.width() << " x " << g.area.height());
    Main->Image1->setGeometry(g.area);
    UncoverAll();
    CoverPicture();
    for (int r = 1; r <= 10; ++r) {
      for (int c = 1; c <= 10; ++c) {
        kit::Panel* tile = Tile(r, c);
        EXPECT_TRUE(kit::Visible(tile));
        EXPECT_EQ(tile->pos(), QPoint(g.lefts[c - 1], g.tops[r - 1])) << r << "," << c;
      }
    }
  }
}

// Equal tiles from rounded starts left slits between some of them and a strip at the right and bottom
// edges, through which the photograph showed before any tile was uncovered. At every window size and
// in both ways to play, the tiles must meet without gap or overlap, end at the picture area's edges,
// and no pixel of the picture may show anywhere in the area.
TEST_F(CoverTilesTest, TilesCoverThePictureAreaWithoutSlits) {
  WritePicture(QStringLiteral("Jozef.png"), 2000, 1500, Qt::red);
  const QString game = WriteGame(QStringLiteral("Hra"), {QStringLiteral("Jozef (png)")});
  const QSize windows[] = {{1024, 768}, {1000, 700}, {1181, 801}, {1366, 768}, {1023, 767}, {641, 479}};
  Main->showNormal();
  for (const bool presenter : {true, false}) {
    if (presenter) {
      Open(Main->Skre1, game);
    } else {
      StartScoring(game, {QStringLiteral("Eva")});
    }
    for (const QSize window : windows) {
      Main->setGeometry(QRect(QPoint(0, 0), window));
      QTest::qWait(20);
      ASSERT_EQ(Main->size(), window);
      NextPicture();
      const QRect area = Main->Image1->geometry();
      SCOPED_TRACE(testing::Message() << (presenter ? "presenter, " : "scoring, ") << area.width() << " x "
                                      << area.height());
      ASSERT_EQ(area.width(), window.width() - (presenter ? 0 : 185));
      for (int r = 1; r <= 10; ++r) {
        for (int c = 1; c <= 10; ++c) {
          const QRect tile = Tile(r, c)->geometry();
          if (c < 10) EXPECT_EQ(tile.right() + 1, Tile(r, c + 1)->x()) << r << "," << c;
          else EXPECT_EQ(tile.right(), area.right()) << r << "," << c;
          if (r < 10) EXPECT_EQ(tile.bottom() + 1, Tile(r + 1, c)->y()) << r << "," << c;
          else EXPECT_EQ(tile.bottom(), area.bottom()) << r << "," << c;
        }
      }
      EXPECT_LE(Tile(1, 1)->x(), area.left());
      EXPECT_LE(Tile(1, 1)->y(), area.top());
      // The window as it is painted: the picture must show nowhere in the area.
      const QImage shot = Main->Client->grab(area).toImage();
      int shows = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) shows += shot.pixelColor(x, y) == QColor(Qt::red);
      EXPECT_EQ(shows, 0);
    }
  }
}

// AllUncovered must look at every tile: a test that stops early on a hidden tile, or checks only the
// first or the last, ends a round with tiles still covered.
TEST_F(CoverTilesTest, AllUncoveredSeesAnyCoveredTile) {
  EXPECT_TRUE(AllUncovered());
  Main->Image1->hide();
  Main->Image1->setGeometry(0, 0, 500, 400);
  CoverPicture();
  EXPECT_FALSE(AllUncovered());
  for (const QPoint covered : {QPoint(1, 1), QPoint(10, 10), QPoint(5, 6)}) {
    UncoverAll();
    Tile(covered.x(), covered.y())->show();
    EXPECT_FALSE(AllUncovered()) << covered.x() << "," << covered.y();
  }
  UncoverAll();
  EXPECT_TRUE(AllUncovered());
  UncoverAll();
  EXPECT_TRUE(AllUncovered());
  // Covering again brings back every tile, not only those hidden by the last uncovering.
  CoverPicture();
  EXPECT_EQ(CoveredTiles(), 100);
}

}  // namespace
