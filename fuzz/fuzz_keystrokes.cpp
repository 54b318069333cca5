// Any text as a keystroke string: it parses or fails with the run-time's
// error, and every key pressed is released again.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "delivery/KeystrokeNotation.h"
#include "delivery/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view keys(reinterpret_cast<const char*>(data), size);
  try {
    std::map<std::string, int> down;
    for (const auto& event : alertwell::ParseKeystrokes(keys)) {
      int& n = down[event.key];
      n += event.kind == alertwell::KeyEvent::Press ? 1 : -1;
      if (n < 0) std::abort();
    }
    for (const auto& [key, n] : down)
      if (n != 0) std::abort();
  } catch (const alertwell::DeliveryError&) {
  }
  return 0;
}
