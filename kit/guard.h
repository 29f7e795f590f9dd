#pragma once
// Every handler runs under one guard: an error that escapes it ends that handler only and is shown in
// the error message box (work the user cancelled ends quietly); no exception ever crosses Qt's event loop.
#include <functional>
#include <utility>

namespace kit {

void Guard(const std::function<void()>& handler);

// Wraps a handler for connecting to a Qt signal; the signal's arguments are passed on.
template <class Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)](auto&&... args) {
    Guard([&] { handler(std::forward<decltype(args)>(args)...); });
  };
}

}  // namespace kit
