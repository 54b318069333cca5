#pragma once
#include <chrono>

#include "delivery/Platform.h"
#include "delivery/TypingTimes.h"

namespace alertwell {

// Looks at `done` until it holds, keeping the program answering between the
// looks; false when `bound` passed first. Every wait of a command that types
// into another program goes through here.
template <typename Pred>
bool WaitUntil(DesktopWatch& watch, std::chrono::milliseconds bound, Pred done) {
  const auto deadline = watch.Now() + bound;
  while (!done()) {
    if (watch.Now() >= deadline) return false;
    watch.Wait(typing::kPoll);
  }
  return true;
}

}  // namespace alertwell
