// Any text as a template entry: it parses or fails cleanly, and what parses
// survives a write and a read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/TemplateRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view entry(reinterpret_cast<const char*>(data), size);
  try {
    const alertwell::TemplateRecord record = alertwell::ParseTemplateEntry(entry);
    if (record.name().find('|') != std::string_view::npos ||
        record.caption().find('|') != std::string_view::npos)
      std::abort();
    const alertwell::TemplateRecord again =
        alertwell::ParseTemplateEntry(alertwell::FormatTemplateEntry(record));
    if (!(again == record)) std::abort();
  } catch (const alertwell::TemplateFormatError&) {
  }
  return 0;
}
