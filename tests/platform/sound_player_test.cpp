// The copy sound's player: libcanberra is loaded at the first sound only, and
// playing works or fails quietly, with or without a sound server.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/x11/CanberraSoundPlayer.h"

namespace {

bool CanberraLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libcanberra.so") != std::string::npos) return true;
  }
  return false;
}

TEST(CanberraSoundPlayerTest, LoadsTheLibraryAtTheFirstSoundOnly) {
  alertwell::CanberraSoundPlayer player;
  player.PlayAsync("");  // no file: nothing to play, nothing loaded
  EXPECT_FALSE(CanberraLoaded());
  player.PlayAsync(ALERTWELL_COPY_WAV);
  player.PlayAsync(ALERTWELL_COPY_WAV);
  EXPECT_TRUE(CanberraLoaded());
}

}  // namespace
