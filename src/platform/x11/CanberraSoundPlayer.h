#pragma once
#include <memory>
#include <string>

#include "delivery/Platform.h"

struct ca_context;

namespace alertwell {

// Plays sound files through libcanberra (PulseAudio, PipeWire or ALSA,
// whichever the desktop has). Playback is asynchronous and every failure,
// no sound server or no libcanberra included, is ignored.
class CanberraSoundPlayer : public SoundPlayer {
 public:
  CanberraSoundPlayer();
  ~CanberraSoundPlayer() override;
  CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
  CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

  void PlayAsync(const std::string& path) override;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  ca_context* context_ = nullptr;
  bool failed_ = false;  // no context could be made: do not try on every copy
};

}  // namespace alertwell
