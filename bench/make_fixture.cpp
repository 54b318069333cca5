// Writes a benchmark's settings file: make_fixture PATH COUNT [realistic|uniform|noflags].
// Prints the bytes of the templates' lines in it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SettingsFixtures.h"

int main(int argc, char** argv) {
  using alertwell::bench::Fixture;
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_fixture PATH COUNT [realistic|uniform|noflags]\n");
    return 2;
  }
  Fixture fixture = Fixture::kRealistic;
  if (argc > 3 && std::strcmp(argv[3], "uniform") == 0) fixture = Fixture::kUniform;
  if (argc > 3 && std::strcmp(argv[3], "noflags") == 0) fixture = Fixture::kRealisticWithoutFlags;
  std::printf("%zu\n", alertwell::bench::WriteFixtureFile(argv[1], fixture, std::atoi(argv[2])));
  return 0;
}
