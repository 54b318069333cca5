#pragma once
// The settings files the benchmarks measure on. The realistic one is what
// users keep: names, captions and messages of mixed lengths, about one in
// eight of them in other scripts than ASCII, line breaks (%NL%) and quotes
// in the messages, and extra flags for one template in fifty. The uniform
// one, every name "Template number N", is the older fixture, kept beside it
// for comparison. Both are the same for the same count, run after run.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/ExtraFlags.h"
#include "model/TemplateRecord.h"

namespace alertwell::bench {

// The realistic file, the same without its flags section (to tell what
// that section costs), and the uniform one.
enum class Fixture { kRealistic, kRealisticWithoutFlags, kUniform };

inline const char* FixtureName(Fixture f) {
  switch (f) {
    case Fixture::kRealistic: return "realistic";
    case Fixture::kRealisticWithoutFlags: return "realistic, no flags";
    case Fixture::kUniform: break;
  }
  return "uniform";
}

// A small fixed generator: the same file on every machine.
class FixtureRandom {
 public:
  explicit FixtureRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t Below(std::uint32_t bound) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ % bound);
  }
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

namespace fixture_words {
inline constexpr std::string_view kAscii[] = {
    "Save",   "changes", "Delete",  "record",    "Confirm",  "exit",     "File",    "not",
    "found",  "Print",   "report",  "Invoice",   "overdue",  "Customer", "account", "locked",
    "Update", "failed",  "Network", "drive",     "missing",  "Warning",  "Error",   "Backup",
    "done",   "Import",  "rows",    "Overwrite", "existing", "Close",    "without", "saving",
    "order",  "total",   "is",      "zero",      "database", "busy",     "Retry",   "later"};
// Names and texts users write in their own languages.
inline constexpr std::string_view kOther[] = {
    "\xC3\x84nderungen",
    "speichern",
    "L\xC3\xB6schen",
    "\xC3\x9C"
    "berschreiben",
    "Caf\xC3\xA9",
    "cr\xC3\xA8me",
    "r\xC3\xA9sum\xC3\xA9",
    "\xC3\xA7"
    "a",
    "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0",  // Russian "error"
    "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB",                  // "file"
    "\xE4\xBF\x9D\xE5\xAD\x98",                          // Japanese "save"
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB",  // "file"
    "\xCE\x91\xCF\x80\xCE\xBF\xCE\xB8\xCE\xAE\xCE\xBA\xCE\xB5\xCF\x85\xCF\x83\xCE\xB7",  // Greek
    "Stra\xC3\x9F"
    "e",
    "\xC3\xB8l",
    "\xE2\x82\xAC"};
}  // namespace fixture_words

// `words` words; when `foreign` the first and about half the others from
// other scripts.
inline std::string FixtureWords(FixtureRandom& random, std::uint32_t words, bool foreign) {
  using namespace fixture_words;
  std::string text;
  for (std::uint32_t w = 0; w < words; ++w) {
    if (w > 0) text += ' ';
    if (foreign && (w == 0 || random.OneIn(2))) {
      text += kOther[random.Below(std::size(kOther))];
    } else {
      text += kAscii[random.Below(std::size(kAscii))];
    }
  }
  return text;
}

inline std::vector<TemplateRecord> FixtureTemplates(Fixture fixture, int count) {
  std::vector<TemplateRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  FixtureRandom random(static_cast<std::uint64_t>(count));
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    TemplateRecord r;
    if (fixture == Fixture::kUniform) {
      r.SetTexts("Template number " + std::to_string(i),
                 i % 3 == 0 ? "" : "Caption of box " + std::to_string(i),
                 "Do you want to save the changes to document " + std::to_string(i) +
                     "?%NL% Unsaved changes will be \"lost\".");
    } else {
      const bool foreign = random.Below(100) < 12;
      // Names of one to eight words; a taken one gets a number, as users
      // number their variants.
      std::string name = FixtureWords(random, 1 + random.Below(random.OneIn(4) ? 8 : 3), foreign);
      if (!names.insert(name).second) {
        name += " " + std::to_string(i);
        names.insert(name);
      }
      const std::string caption =
          random.OneIn(3) ? std::string() : FixtureWords(random, 1 + random.Below(5), foreign);
      std::string message;
      for (std::uint32_t part = 0, parts = 1 + random.Below(random.OneIn(5) ? 5 : 2); part < parts;
           ++part) {
        if (part > 0) message += random.OneIn(2) ? "%NL%" : "%NL%%NL%";
        std::string sentence = FixtureWords(random, 2 + random.Below(8), foreign);
        if (random.OneIn(6)) sentence = "\"" + sentence + "\"";
        message += sentence + (random.OneIn(3) ? "?" : ".");
      }
      r.SetTexts(name, caption, message);
      if (i % 50 == 7) {
        r.extraFlags = kExtraFlags[static_cast<std::size_t>(i / 50) % kExtraFlags.size()].value;
      }
    }
    r.iconIndex = static_cast<std::int16_t>(i % 5);
    r.buttonSet = static_cast<std::int16_t>(i % 6);
    r.defaultIndex = static_cast<std::int16_t>(i % 3);
    r.systemModal = static_cast<std::int16_t>(i % 2);
    records.push_back(std::move(r));
  }
  return records;
}

// The settings file of those templates, as the program writes it: the
// settings, the templates, and their extra flags in a section of their own.
// Returns the bytes of the templates' lines (the entries and the flags).
inline std::size_t WriteFixtureFile(const std::string& path, Fixture fixture, int count) {
  const std::vector<TemplateRecord> records = FixtureTemplates(fixture, count);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "[Settings 32]\r\nUseVar=0\r\nBaseTabs=1\r\nWindowX=1000\r\nWindowY=1000\r\n"
         "AlwaysOnTop=0\r\n[Templates]\r\n";
  out << "TemplateCount=" << count << "\r\n";
  std::size_t templateBytes = 0;
  for (int i = 0; i < count; ++i) {
    const std::string line =
        TemplateKey(i) + "=" + FormatTemplateEntry(records[static_cast<std::size_t>(i)]) + "\r\n";
    templateBytes += line.size();
    out << line;
  }
  std::string flags;
  int written = 0;
  for (const TemplateRecord& r : records) {
    if (r.extraFlags == 0) continue;
    char key[32];
    std::snprintf(key, sizeof key, "Flags%03d=", written++);
    flags += key + std::string(r.name()) + "|" + std::to_string(r.extraFlags) + "\r\n";
  }
  if (fixture == Fixture::kRealisticWithoutFlags) flags.clear();
  if (!flags.empty()) out << "[Template Flags]\r\n" << flags;
  templateBytes += flags.size();
  return templateBytes;
}

}  // namespace alertwell::bench
