/*
 * Turns failures into the game's errors: FromErrno folds groups of errno values into a few fixed
 * codes and texts and hands any other value on unchanged, while the other constructors put a list
 * index or an entry number into their message.
 */
#include "data/errors.h"

#include <cerrno>

IoError::IoError(int code, const std::string& message) : PortrixError(message), code_(code) {}

IoError IoError::FromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return IoError(2, "File not found");
    case EMFILE:
    case ENFILE:
      return IoError(4, "Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return IoError(5, "File access denied");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return IoError(101, "Disk full");
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
      return InvalidFilename();
    default:
      // An unlisted value keeps its own number as the code and in the text: errno 40 gives code 40
      // and "I/O error 40".
      return IoError(err, "I/O error " + std::to_string(err));
  }
}

IoError IoError::InvalidFilename() { return IoError(123, "Invalid filename"); }

EntryLineBreakError::EntryLineBreakError(std::size_t number)
    : PortrixError("Položka hry č. " + std::to_string(number) + " obsahuje zalomenie riadku; hra sa neuložila.") {}

ListIndexError::ListIndexError(int index)
    : PortrixError("List index out of bounds (" + std::to_string(index) + ")") {}
