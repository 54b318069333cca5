#pragma once
#include <string>

#include "delivery/Platform.h"

namespace alertwell {

// PlaySound with the asynchronous flag only: a missing file plays the
// system's default sound or nothing, and nobody is told.
class Win32SoundPlayer : public SoundPlayer {
 public:
  void PlayAsync(const std::string& path) override;
};

}  // namespace alertwell
