#include "kit/guard.h"

#include <exception>

#include "kit/message_box.h"

namespace kit {

void Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowError(QStringLiteral("Unknown error"));
  }
}

}  // namespace kit
