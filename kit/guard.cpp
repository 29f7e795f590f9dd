#include "kit/guard.h"

#include <exception>

#include "kit/message_box.h"
#include "kit/progress.h"

namespace kit {

void Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Cancelled&) {
    // The user stopped the work; nothing to tell.
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowError(QStringLiteral("Unknown error"));
  }
}

}  // namespace kit
