#pragma once
// "Poradie": the standings of the game that ended, over the stage's picture area. A podium for the first
// three places (players who share a place share its step), every other player below it in order, then
// the facts of the game. Everything is text a screen reader reads: labels and list rows with the place,
// the name and the score. Sized from its own height, so that the back of a room can read it.
#include <QList>
#include <QStringList>
#include <QWidget>

#include "game/state.h"

class QLabel;
class QListWidget;
class QVBoxLayout;

class StandingsView : public QWidget {
  Q_OBJECT
public:
  explicit StandingsView(QWidget* parent);

  // Shows these standings, best first, and the facts under them; the same ones again change nothing.
  void Show(const QList<game::Standing>& standings, const QStringList& facts);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct Step {
    int place = 0;
    QWidget* column = nullptr;
    QLabel* number = nullptr;
    QList<QLabel*> players;
    QList<game::Standing> standings;  // those on this step
  };
  void Rebuild();
  // Fonts and the steps' heights follow the view's height.
  void ApplySizes();
  QString PlayerHtml(const game::Standing& standing, int scorePixels) const;

  QList<game::Standing> standings_;
  QStringList facts_;
  QWidget* podium_;
  QListWidget* others_;
  QWidget* factsBox_;
  QVBoxLayout* factsLayout_;
  QList<Step> steps_;
  QList<QLabel*> factLabels_;
  double unit_ = 1;
};
