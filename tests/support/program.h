#pragma once
// Starts the whole program in-process for a test, in a fresh working folder of its own, and ends it
// afterwards; gives small makers for game files and pictures in the photo folder.
#include <QColor>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The photo folder of this test's program; created on demand.
  std::filesystem::path Photos() const;
  // Writes a game file of these entries (UTF-8) into the photo folder; returns its path.
  QString WriteGame(const QString& name, const QStringList& entries);
  // Writes a picture of the given size and colour, its format from the file name's extension.
  QString WritePicture(const QString& fileName, int width, int height, QColor color = Qt::darkCyan);

  std::filesystem::path work_;

private:
  std::filesystem::path previous_;
};

// Runs the event loop for the given time, so timers can tick.
void Wait(int ms);

}  // namespace testing_support
