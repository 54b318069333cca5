/*
 * Filters Xlib's process-wide error callbacks by connection. A mutex-guarded list pairs each
 * served display with its own window, and both handlers look the display up there to choose
 * between swallowing the error and passing it to the handler that was installed before.
 */
#include "platform/x11/X11ServingConnections.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace alertwell {

namespace {

// Xlib calls the handlers on whichever thread met the error, with that
// display locked: nothing here calls Xlib under the mutex.
struct Registry {
  std::mutex mutex;
  std::vector<std::pair<Display*, Window>> connections;
  // Atomic because the handlers read these without taking the mutex.
  std::atomic<XErrorHandler> previousError{nullptr};
  std::atomic<XIOErrorHandler> previousIOError{nullptr};
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Returns a copy, so the mutex is already free when a handler goes on to call the previous one.
std::optional<Window> OwnWindow(Display* display) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const auto& [served, own] : registry.connections) {
    if (served == display) return own;
  }
  return std::nullopt;
}

int OnError(Display* display, XErrorEvent* error) {
  const std::optional<Window> own = OwnWindow(display);
  if (own && error->resourceid != *own) return 0;
  const XErrorHandler previous = TheRegistry().previousError;
  return previous != nullptr ? previous(display, error) : 0;
}

int OnIOError(Display* display) {
  if (OwnWindow(display)) return 0;
  const XIOErrorHandler previous = TheRegistry().previousIOError;
  return previous != nullptr ? previous(display) : 0;
}

}  // namespace

void AddServingConnection(Display* display, Window own) {
  Registry& registry = TheRegistry();
  static std::once_flag installed;
  // Installing twice would save OnError as its own predecessor, and a forwarded error would then
  // recurse without end.
  std::call_once(installed, [&registry] {
    registry.previousError = XSetErrorHandler(OnError);
    registry.previousIOError = XSetIOErrorHandler(OnIOError);
  });
  std::lock_guard lock(registry.mutex);
  registry.connections.emplace_back(display, own);
}

void RemoveServingConnection(Display* display) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Drops every entry for the display, duplicates included; the handlers stay installed and
  // forward its errors from then on.
  std::erase_if(registry.connections, [display](const auto& c) { return c.first == display; });
}

}  // namespace alertwell
