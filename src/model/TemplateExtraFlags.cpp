#include "model/TemplateExtraFlags.h"

#include <bitset>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/ExtraFlags.h"
#include "model/IniFile.h"

namespace alertwell {

namespace {

// "Flags" + number with at least three digits, as the entries are numbered.
std::string FlagsKey(std::size_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "Flags" + digits;
}

struct FlagsEntry {
  std::string_view name;   // trimmed, as the entry spells it
  std::string_view value;  // the whole value, as read
  std::int32_t flags = 0;
  bool taken = false;
};

// The entries that are "name|number" with a number in range, in key order.
std::vector<FlagsEntry> ReadEntries(const IniFile& ini) {
  std::vector<FlagsEntry> entries;
  const std::size_t lines = ini.LineCount(kTemplateFlagsSection);
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string_view entry = ini.ReadView(kTemplateFlagsSection, FlagsKey(i));
    const std::size_t bar = entry.rfind('|');
    if (bar == std::string_view::npos) continue;
    const std::string_view number = entry.substr(bar + 1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || value < 0 ||
        value > kAllExtraFlags) {
      continue;
    }
    entries.push_back({Trimmed(entry.substr(0, bar)), entry, KnownExtraFlags(value)});
  }
  return entries;
}

// A file has few entries and many templates: a template whose name no
// entry can match is passed over at the cost of hashing its bytes, folded
// as LowerCase folds them, and one bit test; no copy of the name is made.
class NameFilter {
 public:
  void Add(std::string_view name) { bits_.set(FoldedHash(name) % kBits); }
  bool MayHold(std::string_view name) const {
    return !name.empty() && bits_.test(FoldedHash(name) % kBits);
  }

 private:
  static std::size_t FoldedHash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    unsigned char previous = 0;
    for (const char c : name) {
      auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        byte = static_cast<unsigned char>(AsciiLower(c));
      } else if (previous == 0xC3 && byte <= 0x9E && byte != 0x97) {
        byte = static_cast<unsigned char>(byte + 0x20);  // a Latin-1 capital
      }
      previous = static_cast<unsigned char>(c);
      h = (h ^ byte) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  static constexpr std::size_t kBits = 1 << 14;
  std::bitset<kBits> bits_;
};

}  // namespace

// Which entry goes to which template. The names of two templates may differ
// only in case ("Quit" and "QUIT"), and each keeps its own flags: the k-th
// entry naming a template exactly, in key order, goes to the k-th template
// of that exact name in slot order. The entries left over then go, in
// order, to the templates of the same name in another case (LowerCase)
// that have none yet, as a hand-written "quit|16384" for "Quit". Every
// other entry stays unused.
void ReadTemplateExtraFlags(const IniFile& ini, std::vector<TemplateRecord>& records) {
  std::vector<FlagsEntry> entries = ReadEntries(ini);
  if (entries.empty()) return;
  NameFilter filter;
  std::unordered_map<std::string_view, std::vector<std::size_t>> exact;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    filter.Add(entries[e].name);
    exact[entries[e].name].push_back(e);
  }
  std::unordered_map<std::string_view, std::size_t> nextExact;  // per name, into `exact`
  std::vector<std::size_t> without;                             // slots given none
  for (std::size_t slot = 0; slot < records.size(); ++slot) {
    const std::string_view name = records[slot].name();
    if (!filter.MayHold(name)) continue;
    const auto found = exact.find(name);
    std::size_t& next = nextExact[name];
    if (found == exact.end() || next == found->second.size()) {
      without.push_back(slot);
      continue;
    }
    FlagsEntry& entry = entries[found->second[next++]];
    entry.taken = true;
    records[slot].extraFlags = entry.flags;
  }
  if (without.empty()) return;
  std::unordered_map<std::string, std::vector<std::size_t>> folded;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (!entries[e].taken) folded[LowerCase(entries[e].name)].push_back(e);
  }
  std::unordered_map<std::string, std::size_t> nextFolded;
  for (const std::size_t slot : without) {
    const std::string name = LowerCase(records[slot].name());
    const auto found = folded.find(name);
    if (found == folded.end()) continue;
    std::size_t& next = nextFolded[name];
    if (next == found->second.size()) continue;
    records[slot].extraFlags = entries[found->second[next++]].flags;
  }
}

void WriteTemplateExtraFlags(IniFile& ini, const std::vector<TemplateRecord>& records,
                             const std::function<bool(std::string_view name)>& letGo) {
  // An entry for a name that no template has came from someone else (a
  // template renamed or removed by hand, another program): it stays, so that
  // the flags come back with the name. Only the names this run let go of
  // (deleted or renamed templates) lose theirs.
  std::vector<std::string> kept;
  if (std::vector<FlagsEntry> entries = ReadEntries(ini); !entries.empty()) {
    NameFilter filter;
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t e = 0; e < entries.size(); ++e) {
      filter.Add(entries[e].name);
      byName[LowerCase(entries[e].name)].push_back(e);
    }
    for (const TemplateRecord& record : records) {
      if (!filter.MayHold(record.name())) continue;
      if (const auto found = byName.find(LowerCase(record.name())); found != byName.end()) {
        for (const std::size_t e : found->second) entries[e].taken = true;
      }
    }
    for (const FlagsEntry& entry : entries) {
      if (!entry.taken && !(letGo && letGo(entry.name))) kept.emplace_back(entry.value);
    }
  }
  ini.EraseSection(kTemplateFlagsSection);
  std::size_t written = 0;
  for (const TemplateRecord& record : records) {
    const std::int32_t flags = KnownExtraFlags(record.extraFlags);
    if (record.name().empty() || flags == 0) continue;
    ini.WriteString(kTemplateFlagsSection, FlagsKey(written++),
                    std::string(record.name()) + "|" + std::to_string(flags));
  }
  for (const std::string& value : kept)
    ini.WriteString(kTemplateFlagsSection, FlagsKey(written++), value);
}

}  // namespace alertwell
