#pragma once
// Drives one settings file through a long sequence of reads, writes, section
// replacements, removals, commits and reopenings, and compares every read
// with a small model of what the file must hold. The choices come from a
// source the caller gives: a seeded generator in the tests, the input bytes
// in the fuzz target. The engine keeps text in blocks it compacts and lines
// it makes lazily; the model is plain lists, so a view left behind after a
// compaction or a line lost between made and unmade text shows as a
// difference (or, under AddressSanitizer, as a use after free).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fakes/TestFiles.h"
#include "model/IniFile.h"

namespace alertwell::testing {

class ProbeChoices {
 public:
  virtual ~ProbeChoices() = default;
  // A number in [0, bound), bound > 0.
  virtual std::size_t Below(std::size_t bound) = 0;
  // True when the source has nothing more to give: the run ends.
  virtual bool Exhausted() const { return false; }
};

class IniSessionProbe {
 public:
  // `folder` must exist; the file and its backup are made in it.
  IniSessionProbe(std::string folder, ProbeChoices& choices)
      : path_(folder + "/Probe.ini"), backup_(folder + "/Probe.bak"), choose_(choices) {}

  // Runs up to `steps` steps; the first difference found, with the steps
  // that led to it, or empty when every read matched.
  std::string Run(std::size_t steps) {
    std::filesystem::remove(path_);
    std::filesystem::remove(backup_);
    Seed();
    committed_ = model_;
    ini_.emplace(path_);
    for (std::size_t i = 0; i < steps && failure_.empty() && !choose_.Exhausted(); ++i) Step();
    if (failure_.empty()) CompareAll("at the end");
    if (failure_.empty()) {
      Reopen();
      CompareAll("reopened at the end");
    }
    if (failure_.empty()) return {};
    std::string report = failure_ + "\nlast steps:";
    for (const std::string& step : log_) report += "\n  " + step;
    return report;
  }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // a read takes the first
  };
  using Model = std::vector<Section>;

  static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
  }
  static std::string Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
  }
  static bool Holds(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
  }
  static bool WritableSection(std::string_view trimmed) { return !Holds(trimmed, "\r\n]"); }
  static bool WritableKey(std::string_view trimmed) {
    return !trimmed.empty() && !Holds(trimmed, "\r\n=") && trimmed.front() != ';' &&
           trimmed.front() != '[';
  }
  // What a value reads back as once written: a NUL ends it, line breaks
  // become blanks, and blanks only read as nothing.
  static std::string AsReadBack(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    if (value.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    std::string out(value);
    for (char& c : out) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
  }
  static std::int32_t AsInteger(std::string_view v, std::int32_t fallback) {
    if (v.empty()) return fallback;
    const bool negative = v.front() == '-';
    std::int64_t n = 0;
    for (std::size_t i = negative ? 1 : 0; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
      n = std::min<std::int64_t>(n * 10 + (v[i] - '0'), std::int64_t{1} << 40);
    }
    if (negative) n = -n;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
  }

  Section* Find(std::string_view name) {
    for (Section& s : model_) {
      if (Same(s.name, name)) return &s;
    }
    return nullptr;
  }
  const std::string* FindValue(std::string_view section, std::string_view key) {
    Section* s = Find(Trimmed(section));
    if (s == nullptr) return nullptr;
    const std::string k = Trimmed(key);
    for (const auto& [name, value] : s->keys) {
      if (Same(name, k)) return &value;
    }
    return nullptr;
  }

  // The file the run starts from: none, or one written by hand with a
  // mark, comments, blank lines, either line end and an unreachable key.
  void Seed() {
    model_.clear();
    switch (choose_.Below(3)) {
      case 0: return;
      case 1:
        WriteFile(path_,
                  "\xEF\xBB\xBF; Alertwell\n\n[Settings]\nWindowX = 10\nCaption=\"  quoted  \"\n"
                  "\n; end of the settings\n[Templates]\nTemplateCount=2\nTemplate0000=One\n"
                  "Template0001=Two\n");
        model_ = {{"Settings", {{"WindowX", "10"}, {"Caption", "  quoted  "}}},
                  {"Templates",
                   {{"TemplateCount", "2"}, {"Template0000", "One"}, {"Template0001", "Two"}}}};
        return;
      default:
        WriteFile(path_,
                  "orphan=1\r\n\r\n[Template Flags]\r\nTemplate0001=3\r\n\r\n[templates]\r\n"
                  "Template0000 =Zero\r\n; kept\r\n");
        model_ = {{"Template Flags", {{"Template0001", "3"}}},
                  {"templates", {{"Template0000", "Zero"}}}};
        return;
    }
  }

  std::string Spelled(std::string_view name) {
    std::string out(name);
    switch (choose_.Below(4)) {
      case 0:
        for (char& c : out) c = Fold(c);
        break;
      case 1:
        for (char& c : out) {
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        }
        break;
      default: break;
    }
    return out;
  }
  std::string SectionName() {
    static constexpr std::string_view kNames[] = {"Templates",
                                                  "Settings",
                                                  "Template Flags",
                                                  "\xC3\x9Cnic\xC3\xB6"
                                                  "de",
                                                  " Settings ",
                                                  "",
                                                  "bad]name",
                                                  "line\nbreak"};
    // The templates' section half the time: as in use, one section holds
    // most of the text and is replaced again and again.
    const std::size_t pick = choose_.Below(std::size(kNames) * 2);
    return Spelled(kNames[pick < std::size(kNames) ? pick : 0]);
  }
  std::string KeyName() {
    static constexpr std::string_view kNames[] = {"TemplateCount", "WindowX",       "K\xC3\xA4se",
                                                  "K\xC3\x84SE",   " Spaced Key\t", "a=b",
                                                  ";note",         "[key",          "",
                                                  "two\nlines"};
    const std::size_t pick = choose_.Below(std::size(kNames) + 4);
    if (pick < std::size(kNames)) return Spelled(kNames[pick]);
    // Few enough names that writes often replace a value.
    const std::size_t n = choose_.Below(24);
    std::string key = "Template0000";
    key[10] = static_cast<char>('0' + n / 10);
    key[11] = static_cast<char>('0' + n % 10);
    return Spelled(key);
  }
  // Short values piece by piece, so that a fuzzer can shape them; long ones
  // from a seed, up to well past the size that gets a block of its own.
  std::string Value() {
    static constexpr std::string_view kPieces[] = {"a",
                                                   "Z",
                                                   "0",
                                                   "7",
                                                   "-",
                                                   " ",
                                                   "\t",
                                                   "\"",
                                                   "'",
                                                   "=",
                                                   ";",
                                                   "[",
                                                   "]",
                                                   "%NL%",
                                                   "\xC3\xA9",
                                                   "\xE6\x97\xA5\xE6\x9C\xAC",
                                                   "\xE2\x82\xAC",
                                                   "Hello, world",
                                                   "\r",
                                                   "\n",
                                                   std::string_view("\0", 1)};
    std::string value;
    const std::size_t size = choose_.Below(9);
    if (size < 5) {
      for (std::size_t i = 0, n = size * 3; i < n; ++i) {
        value += kPieces[choose_.Below(std::size(kPieces))];
      }
      return value;
    }
    const std::size_t length = size == 5   ? 17 + choose_.Below(400)
                               : size == 6 ? 400 + choose_.Below(4000)
                                           : 16385 + choose_.Below(24000);  // 2 in 9
    std::uint32_t state = static_cast<std::uint32_t>(choose_.Below(1 << 16)) * 2654435761u + 1;
    while (value.size() < length) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Control characters only now and then in a long value.
      const std::size_t pick = state % (std::size(kPieces) * 8);
      value += kPieces[pick < std::size(kPieces) * 8 - 3 ? pick % (std::size(kPieces) - 3)
                                                         : std::size(kPieces) - 3 + pick % 3];
    }
    return value;
  }

  void Note(std::string step) {
    if (step.size() > 90) step = step.substr(0, 80) + "... (" + std::to_string(step.size()) + ")";
    log_.push_back(std::move(step));
    if (log_.size() > 16) log_.pop_front();
  }
  void Fail(std::string what) {
    if (failure_.empty()) failure_ = std::move(what);
  }

  void Step() {
    const std::size_t pick = choose_.Below(100);
    if (pick < 32) return Write();
    if (pick < 40) return Replace();
    if (pick < 44) return Erase();
    if (pick < 88) return Read();
    if (pick < 94) return Commit(false);
    if (pick < 98) return Commit(true);
    // Rarely enough that the text dropped in between is compacted.
    Reopen();
    CompareAll("after reopening");
  }

  void Write() {
    const std::string section = SectionName();
    const std::string key = KeyName();
    const std::string value = Value();
    Note("write [" + section + "] " + key + " = " + value);
    const std::string s = Trimmed(section);
    const std::string k = Trimmed(key);
    const bool expected = WritableSection(s) && WritableKey(k);
    if (ini_->WriteString(section, key, value) != expected) return Fail("write's result differs");
    if (!expected) return;
    Section* found = Find(s);
    if (found == nullptr) found = &model_.emplace_back(Section{s, {}});
    for (auto& entry : found->keys) {
      if (Same(entry.first, k)) {
        entry.second = AsReadBack(value);
        return;
      }
    }
    found->keys.emplace_back(k, AsReadBack(value));
  }

  void Replace() {
    const std::string section = SectionName();
    const std::size_t count = choose_.Below(4) == 0 ? choose_.Below(120) : choose_.Below(12);
    Note("replace [" + section + "] with " + std::to_string(count) + " keys");
    const std::string s = Trimmed(section);
    const bool valid = WritableSection(s);
    IniFile::SectionWriter writer = ini_->ReplaceSection(section);
    if (valid) {
      std::erase_if(model_, [&s](const Section& m) { return Same(m.name, s); });
      model_.push_back(Section{s, {}});
    }
    for (std::size_t i = 0; i < count && failure_.empty(); ++i) {
      const std::string key = KeyName();
      const std::string value = Value();
      const std::string k = Trimmed(key);
      const bool expected = valid && WritableKey(k);
      if (writer.Add(key, value) != expected) return Fail("add's result differs for " + key);
      if (expected) model_.back().keys.emplace_back(k, AsReadBack(value));
      // Reads between the additions make the section's lines midway.
      if (choose_.Below(8) == 0) Read();
    }
  }

  void Erase() {
    const std::string section = SectionName();
    Note("erase [" + section + "]");
    if (!ini_->EraseSection(section)) return Fail("erase refused");
    const std::string s = Trimmed(section);
    std::erase_if(model_, [&s](const Section& m) { return Same(m.name, s); });
  }

  void Read() {
    const std::string section = SectionName();
    const std::size_t how = choose_.Below(4);
    if (how == 3) {
      Note("visit [" + section + "]");
      return CompareSection(section, "visiting");
    }
    const std::string key = KeyName();
    Note("read [" + section + "] " + key);
    const std::string* value = FindValue(section, key);
    const std::string want = value == nullptr ? std::string() : *value;
    const std::string where = " of [" + section + "] " + key;
    switch (how) {
      case 0:
        if (ini_->ReadString(section, key, "fallback") != (want.empty() ? "fallback" : want)) {
          Fail("ReadString" + where + " differs");
        }
        return;
      case 1:
        if (ini_->ReadView(section, key) != want) Fail("ReadView" + where + " differs");
        return;
      default:
        if (ini_->ReadInteger(section, key, -7) != AsInteger(want, -7)) {
          Fail("ReadInteger" + where + " differs");
        }
        return;
    }
  }

  void CompareSection(const std::string& section, const std::string& when) {
    const Section* s = Find(Trimmed(section));
    std::vector<std::pair<std::string, std::string>> seen;
    ini_->VisitKeys(section, [&seen](std::string_view k, std::string_view v) {
      seen.emplace_back(k, v);
      return true;
    });
    const auto want = s == nullptr ? decltype(seen){} : s->keys;
    if (seen != want) {
      Fail("the keys of [" + section + "] differ " + when + ": " + std::to_string(seen.size()) +
           " read, " + std::to_string(want.size()) + " expected");
    }
  }
  void CompareAll(const std::string& when) {
    for (std::size_t i = 0; i < model_.size() && failure_.empty(); ++i) {
      CompareSection(model_[i].name, when);
    }
  }

  void Commit(bool keepingOld) {
    Note(keepingOld ? "commit keeping the old file" : "commit");
    std::error_code missing;
    const bool existed = keepingOld && std::filesystem::exists(path_, missing);
    const std::string before = existed ? ReadFile(path_) : std::string();
    std::string error;
    const bool ok = keepingOld ? ini_->CommitKeepingOld(backup_, &error) : ini_->Commit(&error);
    if (!ok) return Fail("commit failed: " + error);
    committed_ = model_;
    if (existed && ReadFile(backup_) != before) {
      Fail("the backup is not the file it replaced");
    }
  }

  // What was not committed is gone.
  void Reopen() {
    Note("reopen");
    ini_.reset();
    ini_.emplace(path_);
    model_ = committed_;
  }

  std::string path_;
  std::string backup_;
  ProbeChoices& choose_;
  std::optional<IniFile> ini_;
  Model model_;
  Model committed_;
  std::string failure_;
  std::deque<std::string> log_;
};

}  // namespace alertwell::testing
