// The input bytes as the choices of a session over one settings file: every
// read must give what a plain model of the file holds, and nothing may touch
// memory the engine has let go.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fakes/IniSessionProbe.h"

namespace {

class ByteChoices : public alertwell::testing::ProbeChoices {
 public:
  ByteChoices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::size_t Below(std::size_t bound) override {
    std::size_t n = 0;
    for (std::size_t span = 1; span < bound && at_ < size_; span <<= 8) n = (n << 8) | data_[at_++];
    return n % bound;
  }
  bool Exhausted() const override { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    const std::string d = "/dev/shm/alertwell-fuzz-sessions-" + std::to_string(getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  ByteChoices choices(data, size);
  alertwell::testing::IniSessionProbe probe(dir, choices);
  const std::string difference = probe.Run(2000);
  if (!difference.empty()) {
    std::fprintf(stderr, "%s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
