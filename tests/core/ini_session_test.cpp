// Random sessions over one settings file against a model of what it must
// hold: reads, writes, section replacements, removals, commits and
// reopenings, with values from a few bytes to well over a text block.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "fakes/IniSessionProbe.h"
#include "fakes/TestEnvironment.h"

namespace alertwell {
namespace {

class SeededChoices : public testing::ProbeChoices {
 public:
  explicit SeededChoices(unsigned seed) : random_(seed) {}
  std::size_t Below(std::size_t bound) override {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }

 private:
  std::mt19937_64 random_;
};

TEST(IniSessionTest, RandomSessionsReadWhatTheModelHolds) {
  const std::string dir = testing::MakeTempDir("ini_session");
  ASSERT_NE(dir, "");
  // Enough steps per session that rewritten long values make the text be
  // compacted several times over, and enough sessions for every seed file.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SeededChoices choices(seed);
    testing::IniSessionProbe probe(dir, choices);
    const std::string difference = probe.Run(600);
    ASSERT_EQ(difference, "") << "seed " << seed;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace alertwell
