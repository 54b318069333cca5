#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/Text.h"

namespace alertwell {

inline constexpr const char* kTemplatesSection = "Templates";
inline constexpr const char* kUntitled = "Untitled";

// One saved design. An empty name marks a deleted slot.
//
// The three texts lie in one block, spelled as the entry in the file starts
// ("name|caption|message", whatever the texts hold): one allocation a
// template instead of three, a load copies that part of the entry as it
// stands, and a save copies it back instead of joining the texts again.
class TemplateRecord {
 public:
  TemplateRecord() = default;
  TemplateRecord(std::string_view name, std::string_view message, std::string_view caption,
                 std::int16_t buttonSet = 0, std::int16_t defaultIndex = 0,
                 std::int16_t systemModal = 0, std::int16_t iconIndex = 4,
                 std::int32_t extraFlags = 0);
  TemplateRecord(const TemplateRecord& other);
  TemplateRecord& operator=(const TemplateRecord& other);
  TemplateRecord(TemplateRecord&&) noexcept = default;
  TemplateRecord& operator=(TemplateRecord&&) noexcept = default;

  std::string_view name() const { return Texts().substr(0, nameSize_); }
  std::string_view caption() const { return Texts().substr(nameSize_ + 1, captionSize_); }
  std::string_view message() const { return Texts().substr(nameSize_ + captionSize_ + 2); }
  // "name|caption|message", the entry's first part.
  std::string_view Texts() const {
    return text_ ? std::string_view(text_.get(), size_) : std::string_view("||");
  }

  void SetTexts(std::string_view name, std::string_view caption, std::string_view message);
  void SetName(std::string_view name) { SetTexts(name, caption(), message()); }
  void SetCaption(std::string_view caption) { SetTexts(name(), caption, message()); }
  void SetMessage(std::string_view message) { SetTexts(name(), caption(), message); }

  std::int16_t buttonSet = 0;
  std::int16_t defaultIndex = 0;  // 0 first, 1 second, 2 third button
  std::int16_t systemModal = 0;   // any non-zero value counts as modal
  std::int16_t iconIndex = 4;     // 0 Critical .. 3 Information, 4 none
  // Not part of the entry: kept in its own section (TemplateExtraFlags.h).
  std::int32_t extraFlags = 0;

  bool operator==(const TemplateRecord& other) const;

 private:
  friend TemplateRecord ParseTemplateEntry(std::string_view entry, std::string_view key);
  // Takes `texts`, spelled as Texts() gives them, as the block.
  void TakeTexts(std::string_view texts, std::size_t nameSize, std::size_t captionSize);

  std::unique_ptr<char[]> text_;  // none while all three texts are empty
  std::uint32_t size_ = 0;
  std::uint32_t nameSize_ = 0;
  std::uint32_t captionSize_ = 0;
};

// The empty design, optionally named.
TemplateRecord EmptyDesign(std::string_view name = "");

class TemplateFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Template" + number with at least three digits: Template000, Template1000.
std::string TemplateKey(int number);

// The same into `key`, replacing what it held: saving names every template.
void FormatTemplateKey(int number, std::string& key);

// Turns the key FormatTemplateKey made for a number of 0 or more into the
// next number's, in place: loading and saving walk the keys in order.
void NextTemplateKey(std::string& key);

// name|caption|message|iconIndex|buttonSet|defaultIndex|systemModal
std::string FormatTemplateEntry(const TemplateRecord& record);
// The entry's last part, "|iconIndex|buttonSet|defaultIndex|systemModal",
// written into `room`; the entry is the record's Texts() and this.
inline constexpr std::size_t kTemplateNumbersRoom = 4 * 7;
std::string_view FormatTemplateNumbers(const TemplateRecord& record,
                                       char (&room)[kTemplateNumbersRoom]);
// Throws TemplateFormatError for a missing separator or a number that does not
// convert to 16 bits. The four numbers are taken from the right end, so a "|"
// inside the message survives.
TemplateRecord ParseTemplateEntry(std::string_view entry);
// The same; the failure's description names the entry by `key`, e.g.
// "Template003 has too few fields."
TemplateRecord ParseTemplateEntry(std::string_view entry, std::string_view key);

}  // namespace alertwell
