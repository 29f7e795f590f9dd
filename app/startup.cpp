#include "app/startup.h"

#include <QGuiApplication>
#include <QScreen>

#include "about/OPrograme_Form.h"
#include "about/program_icon.h"
#include "editor/Nazov_Form.h"
#include "editor/Nova_Form.h"
#include "kit/application.h"
#include "kit/events.h"
#include "phones/Mobily_Form.h"
#include "play/Main_Form.h"

namespace app {

void Start() {
  QGuiApplication::setWindowIcon(ProgramWindowIcon());
  kit::CreateForm(Main);
  kit::CreateForm(Nova);
  // The editor offers to shrink a photograph that would not fit the picture area of scoring play.
  Nova->ScoringPictureRoom = [](const QScreen* screen) { return Main->ScoringPictureRoom(screen); };
  kit::CreateForm(Nazov);
  kit::CreateForm(OPrograme);
  kit::CreateForm(Mobily);
  kit::OnClick(Main->Hrismobilmi1, [] { Mobily->ShowWindow(); });
  // Without a window manager a frameless window keeps its old size when maximised.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) Main->setGeometry(screen->availableGeometry());
  Main->showMaximized();
}

void Stop() {
  delete Mobily;
  Mobily = nullptr;
  delete OPrograme;
  OPrograme = nullptr;
  delete Nazov;
  Nazov = nullptr;
  delete Nova;
  Nova = nullptr;
  delete Main;
  Main = nullptr;
}

}  // namespace app
