// Any bytes as a settings file: reading, converting and rewriting must never
// crash, and a rewrite must read back the same values.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/GeneratorSettings.h"
#include "model/IniFile.h"
#include "model/TemplateStore.h"

namespace {
std::string TempPath(const char* tag) {
  return std::string("/dev/shm/alertwell-fuzz-") + tag + "-" + std::to_string(getpid());
}
void Write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = TempPath("ini");
  Write(path, data, size);
  try {
    alertwell::IniFile ini(path);
    alertwell::GeneratorSettings settings;
    try {
      (void)alertwell::LoadSettings(ini, &ini, settings);
    } catch (const alertwell::SettingsError&) {
    }
    try {
      (void)alertwell::ParseTemplates(ini);  // with the extra-flags section
    } catch (const alertwell::TemplateFormatError&) {
    }
    const std::string before = ini.ReadString("Templates", "Template000", "");
    const std::int32_t count = ini.ReadInteger("templates", "TEMPLATECOUNT", -7);
    ini.WriteString("Settings 32", "WindowZ", "12");
    ini.EraseSection("Other");
    if (!ini.Commit()) std::abort();
    alertwell::IniFile again(path);
    if (again.ReadString("Templates", "Template000", "") != before) std::abort();
    if (again.ReadInteger("Templates", "TemplateCount", -7) != count) std::abort();
    if (again.ReadInteger("Settings 32", "WindowZ", 0) != 12) std::abort();
  } catch (const alertwell::SettingsError&) {
  }
  return 0;
}
