#pragma once
// The errors that the game's routines raise. Their messages are the system's own texts, shown to the
// user as they stand by the handler guard of the window layer.
#include <cstddef>
#include <stdexcept>
#include <string>

class PortrixError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A failed file operation, with the code and description the user knows ("File not found", "Disk full").
class IoError : public PortrixError {
public:
  IoError(int code, const std::string& message);

  // The error for an errno value: its code and its description ("I/O error %d" when it has no text).
  static IoError FromErrno(int err);
  static IoError InvalidFilename();

  int code() const { return code_; }

private:
  int code_;
};

// A game entry holds a line break, which would split it into two entries of the game file; number counts
// the entries from 1.
class EntryLineBreakError : public PortrixError {
public:
  explicit EntryLineBreakError(std::size_t number);
};

// A list was asked for an item that it does not hold: "List index out of bounds (%d)".
class ListIndexError : public PortrixError {
public:
  explicit ListIndexError(int index);
};
