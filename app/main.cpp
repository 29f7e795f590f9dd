#include <QApplication>

#include "app/startup.h"
#include "kit/application.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kit::PrepareApplication();
  app::Start(QApplication::arguments());
  const int result = QApplication::exec();
  app::Stop();
  return result;
}
