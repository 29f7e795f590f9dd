// Where the host's console stands: on another screen than the stage, maximised, or with one screen as
// a window above the stage that remembers its place and size; and how both windows follow the screens.
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "kit/settings.h"
#include "play/Main_Form.h"
#include "play/console.h"

namespace {

const QString kPlaceKey = QStringLiteral("Konzola/Miesto");

QScreen* ScreenAmong(const QWidget* window, const QList<QScreen*>& screens) {
  const QPoint middle = window->geometry().center();
  for (QScreen* screen : screens)
    if (screen->geometry().contains(middle)) return screen;
  return nullptr;
}

QScreen* OtherScreen(const QScreen* than) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != than) return screen;
  return nullptr;
}

// Without a window manager a window keeps its old size when maximised: the geometry is set first.
void MaximiseOn(QWidget* window, QScreen* screen) {
  if (window->isMaximized()) window->showNormal();
  // The screen first: maximising fills the screen the window is on, which a new place tells late.
  window->setScreen(screen);
  window->setGeometry(screen->availableGeometry());
  window->showMaximized();
}

}  // namespace

QScreen* ScreenOf(const QWidget* window) {
  if (QScreen* screen = ScreenAmong(window, QGuiApplication::screens())) return screen;
  return QGuiApplication::primaryScreen();
}

bool TKonzola::SharesStageScreen() const { return ScreenOf(this) == ScreenOf(stage_); }

void TKonzola::Place() {
  QScreen* stageScreen = ScreenOf(stage_);
  if (QGuiApplication::screens().size() >= 2) {
    QScreen* mine = ScreenOf(this);
    MaximiseOn(this, isVisible() && mine != stageScreen ? mine : OtherScreen(stageScreen));
  } else {
    ShowAsWindow(stageScreen);
  }
  raise();
}

void TKonzola::ShowAsWindow(QScreen* screen) {
  if (isMaximized()) showNormal();
  const QByteArray place = kit::Settings().value(kPlaceKey).toByteArray();
  if (place.isEmpty() || !restoreGeometry(place)) {
    resize(800, 600);
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
}

void TKonzola::RememberPlace() {
  // Only the window of one screen has a place of its own; maximised on a screen of its own it has none.
  if (isVisible() && windowState() == Qt::WindowNoState && QGuiApplication::screens().size() == 1)
    kit::Settings().setValue(kPlaceKey, saveGeometry());
}

void TKonzola::Swap() {
  QScreen* stageScreen = ScreenOf(stage_);
  QScreen* mine = ScreenOf(this);
  QScreen* stageTarget = mine != stageScreen ? mine : OtherScreen(stageScreen);
  if (!stageTarget) return;
  MaximiseOn(stage_, stageTarget);
  MaximiseOn(this, stageScreen);
  CheckSharing();
}

void TKonzola::FitToScreens() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return;
  QScreen* stageScreen = ScreenAmong(stage_, screens);
  if (!stageScreen) stageScreen = screens.first();
  MaximiseOn(stage_, stageScreen);
  if (!isVisible()) return;
  if (screens.size() >= 2) {
    QScreen* mine = ScreenAmong(this, screens);
    if (!mine || mine == stageScreen) MaximiseOn(this, OtherScreen(stageScreen));
  } else {
    ShowAsWindow(stageScreen);
  }
  raise();
  CheckSharing();
}
