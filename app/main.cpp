#include <QApplication>

#include "app/quit_signals.h"
#include "app/startup.h"
#include "kit/application.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kit::PrepareApplication();
  app::QuitOnSignals();
  app::Start(QApplication::arguments());
  // A signal that came while the start asked a question has ended that question's loop already.
  const int result = app::QuitRequested() ? 0 : QApplication::exec();
  app::Stop();
  return result;
}
