#include "platform/x11/X11Text.h"

#include "model/Text.h"

namespace alertwell {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char c : latin1) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = Utf8SequenceLength(text.substr(at));
    if (length == 0) {
      out += kReplacement;
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

long SingleCodePoint(std::string_view text) {
  if (text.empty()) return -1;
  char32_t cp = 0;
  const std::size_t length = Utf8SequenceLength(text, &cp);
  return length != 0 && length == text.size() ? static_cast<long>(cp) : -1;
}

}  // namespace alertwell
