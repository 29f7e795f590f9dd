// One QGuiApplication for a test process of the picture engine, which knows no widget.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "picture/font_lookalikes.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  picture::InstallFontLookalikes();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
