/*
 * Checks that IoError::FromErrno turns each listed errno into the expected code and the text the
 * user sees.
 */
#include "data/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct ErrnoCase {
  int err;
  int code;
  std::string message;
};

// The user sees these texts; a wrong mapping would show a misleading message.
TEST(IoError, MapsErrnoToTheKnownDescriptions) {
  // Several errno values share a code: both not-found errors give 2, the three access errors give
  // 5, and both space errors give 101. EIO stands for an unlisted errno: its code is the errno
  // itself, and its text is "I/O error " followed by that number.
  const ErrnoCase cases[] = {
      {ENOENT, 2, "File not found"},        {ENOTDIR, 2, "File not found"},
      {EMFILE, 4, "Too many open files"},   {EACCES, 5, "File access denied"},
      {EROFS, 5, "File access denied"},     {EISDIR, 5, "File access denied"},
      {ENOSPC, 101, "Disk full"},           {EDQUOT, 101, "Disk full"},
      {ENAMETOOLONG, 123, "Invalid filename"},
      {EIO, EIO, "I/O error " + std::to_string(EIO)},
  };
  for (const auto& c : cases) {
    const IoError error = IoError::FromErrno(c.err);
    EXPECT_EQ(error.code(), c.code) << c.err;
    EXPECT_EQ(std::string(error.what()), c.message) << c.err;
  }
}

}  // namespace
