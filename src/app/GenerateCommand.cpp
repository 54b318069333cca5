#include "app/GenerateCommand.h"

#include <filesystem>
#include <new>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "codegen/CodeGenerator.h"
#include "model/GeneratorSettings.h"
#include "model/StoredSettings.h"
#include "model/Paths.h"

namespace alertwell {

namespace {

void ReportDamaged(std::ostream& err, const std::string& path, const char* detail) {
  err << "Error reading the " << path << ". The file may be damaged.";
  if (detail != nullptr && *detail != '\0') err << " (" << detail << ")";
  err << "\n";
}

}  // namespace

MessageBoxDesign DesignFromRecord(const TemplateRecord& record) {
  // Values the window's controls cannot show leave them as a blank design
  // has them, as selecting the template does.
  MessageBoxDesign design;
  design.message = record.message();
  design.caption = record.caption();
  if (record.buttonSet >= 0 && record.buttonSet <= 5) design.buttonSet = record.buttonSet;
  if (record.defaultIndex == 1 || record.defaultIndex == 2) design.defaultButton = record.defaultIndex + 1;
  if (record.iconIndex >= 0 && record.iconIndex < kIconCount) {
    design.icon = kIcons[static_cast<std::size_t>(record.iconIndex)].icon;
  }
  design.systemModal = record.systemModal != 0;
  design.extraFlags = record.extraFlags;
  return design;
}

int RunGenerateCommand(const std::string& name, const std::string& programDir, std::ostream& out,
                       std::ostream& err) {
  const std::string iniPath = SettingsFilePath(programDir);
  StoredSettings stored;
  try {
    // The whole section is read, as at start-up: a damaged entry anywhere
    // makes the file unusable for the program too.
    stored = ReadStoredSettings(iniPath, VbIniPath(WindowsDirectory()));
  } catch (const std::runtime_error& e) {  // SettingsError, TemplateFormatError
    ReportDamaged(err, iniPath, e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    ReportDamaged(err, iniPath, "Not enough memory to read it.");
    return 2;
  }
  const std::vector<TemplateRecord>& records = stored.templates;
  const GeneratorSettings& settings = stored.settings;

  const std::string wanted = LowerCase(TrimBlanks(name));
  const TemplateRecord* found = nullptr;
  if (!wanted.empty()) {
    for (const TemplateRecord& record : records) {
      if (LowerCase(record.name()) == wanted) {
        found = &record;
        break;
      }
    }
  }
  if (found == nullptr) {
    err << "No template named \"" << name << "\" in " << iniPath;
    std::error_code ec;
    if (!std::filesystem::exists(iniPath, ec)) err << " (the file does not exist)";
    err << ".\n";
    return 2;
  }

  out << GenerateCode(DesignFromRecord(*found), settings);
  out.flush();
  if (!out) {
    err << "Cannot write the generated code.\n";
    return 1;
  }
  return 0;
}

}  // namespace alertwell
