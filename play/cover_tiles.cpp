// The 100 cover tiles over the picture. A tile's visibility is its only state (visible = covered), and
// every operation finds a tile by its name among the game window's controls.
#include <algorithm>

#include "data/Mstrings.h"
#include "kit/aligner.h"
#include "kit/controls.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/text.h"
#include "play/Main_Form.h"

QString TileName(int row, int column) {
  return QStringLiteral("Panel") + kit::ToQ(Int64ToText(row)) + kit::ToQ(Int64ToText(column));
}

int TileIndex(const kit::Panel* tile) {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (Tile(r, c) == tile) return (r - 1) * 10 + (c - 1);
  return -1;
}

kit::Panel* Tile(int row, int column) {
  return Main->Client->findChild<kit::Panel*>(TileName(row, column), Qt::FindDirectChildrenOnly);
}

void TMain::FormCreate() {
  QFont font = kit::MakeFont(QStringLiteral("Bookman Old Style"), 23);
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      auto* tile = new kit::Panel(Client, TileName(r, c));
      tile->OnClick([this](kit::Panel* sender) { PanelClick(sender); });
      tile->hide();
      tile->setFont(font);
      tile->SetCaption(QChar(64 + r) + QStringLiteral(" ") + kit::ToQ(Int64ToText(c)));
    }
  }
  // Tiles left over from a wider picture area must not hide the players list or the player panel.
  Panel1->raise();
  Panel2->raise();
}

void CoverPicture() {
  const QRect area = Main->Image1->geometry();
  const int L = area.left(), T = area.top(), W = area.width(), H = area.height();
  // Each tile reaches the next one, and the last ones the edges where the area lies once shown again:
  // equal tiles from rounded starts left slits through which the picture showed.
  const QRect shown = Main->Aligner->PlaceOf(Main->Image1);
  const auto left = [&](int c) { return c > 10 ? shown.right() + 1 : ((c - 1) * W) / 10 + L; };
  const auto top = [&](int r) { return r > 10 ? shown.bottom() + 1 : ((r - 1) * H) / 10 + T; };
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      kit::Panel* tile = Tile(r, c);
      tile->show();
      tile->setGeometry(left(c), top(r), std::max(0, left(c + 1) - left(c)), std::max(0, top(r + 1) - top(r)));
    }
  }
}

void UncoverAll() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) Tile(r, c)->hide();
}

bool AllUncovered() {
  bool result = true;
  for (int r = 1; r <= 10 && result; ++r)
    for (int c = 1; c <= 10 && result; ++c) result = !kit::Visible(Tile(r, c));
  return result;
}
