#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/Text.h"

namespace alertwell {

inline constexpr const char* kTemplatesSection = "Templates";
inline constexpr const char* kUntitled = "Untitled";

// One saved design. An empty name marks a deleted slot.
struct TemplateRecord {
  std::string name;
  std::string message;
  std::string caption;
  std::int16_t buttonSet = 0;
  std::int16_t defaultIndex = 0;  // 0 first, 1 second, 2 third button
  std::int16_t systemModal = 0;   // any non-zero value counts as modal
  std::int16_t iconIndex = 4;     // 0 Critical .. 3 Information, 4 none
  // Not part of the entry: kept in its own section (TemplateExtraFlags.h).
  std::int32_t extraFlags = 0;

  bool operator==(const TemplateRecord&) const = default;
};

// The empty design, optionally named.
TemplateRecord EmptyDesign(std::string name = "");

class TemplateFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Template" + number with at least three digits: Template000, Template1000.
std::string TemplateKey(int number);

// The same into `key`, replacing what it held: saving names every template.
void FormatTemplateKey(int number, std::string& key);

// name|caption|message|iconIndex|buttonSet|defaultIndex|systemModal
std::string FormatTemplateEntry(const TemplateRecord& record);
// The same into `entry`, replacing what it held, so that its room serves
// the next one.
void FormatTemplateEntry(const TemplateRecord& record, std::string& entry);
// Throws TemplateFormatError for a missing separator or a number that does not
// convert to 16 bits. The four numbers are taken from the right end, so a "|"
// inside the message survives.
TemplateRecord ParseTemplateEntry(std::string_view entry);
// The same; the failure's description names the entry by `key`, e.g.
// "Template003 has too few fields."
TemplateRecord ParseTemplateEntry(std::string_view entry, std::string_view key);

}  // namespace alertwell
