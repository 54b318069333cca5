#pragma once
#include <string>

#include "delivery/Platform.h"

struct ca_context;

namespace alertwell {

// Plays sound files through libcanberra (PulseAudio, PipeWire or ALSA,
// whichever the desktop has). Playback is asynchronous and every failure,
// no sound server included, is ignored.
class CanberraSoundPlayer : public SoundPlayer {
 public:
  CanberraSoundPlayer() = default;
  ~CanberraSoundPlayer() override;
  CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
  CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

  void PlayAsync(const std::string& path) override;

 private:
  ca_context* context_ = nullptr;
  bool failed_ = false;  // no context could be made: do not try on every copy
};

}  // namespace alertwell
