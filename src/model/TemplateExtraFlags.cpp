#include "model/TemplateExtraFlags.h"

#include <charconv>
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

}  // namespace

void ReadTemplateExtraFlags(const IniFile& ini, std::vector<TemplateRecord>& records) {
  const std::size_t lines = ini.LineCount(kTemplateFlagsSection);
  if (lines == 0) return;
  std::unordered_map<std::string, std::size_t> slotOfName;
  for (std::size_t slot = records.size(); slot-- > 0;) {
    if (!records[slot].name().empty()) slotOfName[LowerCase(records[slot].name())] = slot;
  }
  std::unordered_map<std::size_t, bool> given;  // the first entry for a template wins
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
    const auto found = slotOfName.find(LowerCase(TrimBlanks(entry.substr(0, bar))));
    if (found == slotOfName.end() || given[found->second]) continue;
    given[found->second] = true;
    records[found->second].extraFlags = KnownExtraFlags(value);
  }
}

void WriteTemplateExtraFlags(IniFile& ini, const std::vector<TemplateRecord>& records) {
  ini.EraseSection(kTemplateFlagsSection);
  std::size_t written = 0;
  for (const TemplateRecord& record : records) {
    const std::int32_t flags = KnownExtraFlags(record.extraFlags);
    if (record.name().empty() || flags == 0) continue;
    ini.WriteString(kTemplateFlagsSection, FlagsKey(written++),
                    std::string(record.name()) + "|" + std::to_string(flags));
  }
}

}  // namespace alertwell
