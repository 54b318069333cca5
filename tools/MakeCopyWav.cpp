// Writes the program's copy sound: a short two-tone chime (a fifth rising,
// each tone a softly decaying bell), 16-bit PCM mono, about 0.2 seconds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// One bell-like tone starting at `start` seconds: fundamental plus a quiet
// octave, a 4 ms attack against clicks and an exponential decay.
void AddTone(std::vector<double>& mix, double start, double length, double frequency) {
  const auto first = static_cast<std::size_t>(start * kRate);
  const auto count = static_cast<std::size_t>(length * kRate);
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::min(1.0, (length - t) / 0.01);
    const double envelope = attack * release * std::exp(-t * 18.0);
    const double phase = 2.0 * std::numbers::pi * frequency * t;
    mix[first + i] += envelope * (std::sin(phase) + 0.25 * std::sin(2.0 * phase));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
    return 2;
  }
  std::vector<double> mix(static_cast<std::size_t>(0.22 * kRate), 0.0);
  AddTone(mix, 0.0, 0.12, 783.99);   // G5
  AddTone(mix, 0.08, 0.14, 1174.66); // D6

  std::string data;
  for (double sample : mix) {
    const double clipped = std::max(-1.0, std::min(1.0, sample * 0.35));
    const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0));
    PutLe(data, static_cast<std::uint16_t>(value), 2);
  }

  std::string wav = "RIFF";
  PutLe(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);          // format chunk size
  PutLe(wav, 1, 2);           // PCM
  PutLe(wav, 1, 2);           // mono
  PutLe(wav, kRate, 4);
  PutLe(wav, kRate * 2, 4);   // bytes per second
  PutLe(wav, 2, 2);           // block align
  PutLe(wav, 16, 2);          // bits per sample
  wav += "data";
  PutLe(wav, static_cast<std::uint32_t>(data.size()), 4);
  wav += data;

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(wav.data(), static_cast<std::streamsize>(wav.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
