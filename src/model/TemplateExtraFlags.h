#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "model/TemplateRecord.h"

namespace alertwell {

class IniFile;

// The extra flags of the templates live in a section of their own, so that
// the entries of [Templates] keep their seven fields and a reader that knows
// only those sees every template as before. One key per template that has
// extra flags: Flags000, Flags001, ... in slot order, each "name|sum", the
// name as in the template's entry and the sum of the ExtraFlags values. The
// name ties the flags to their template, not the number, so a program that
// renumbers [Templates] without knowing this section leaves them right.
inline constexpr const char* kTemplateFlagsSection = "Template Flags";

// Gives each record the flags stored for its name (the rule that keeps
// names differing only in case apart is in TemplateExtraFlags.cpp). An
// entry without a "|", with a value that is no number or out of range, or
// for a name no template has is ignored; unknown bits are dropped. Never
// throws for this section.
void ReadTemplateExtraFlags(const IniFile& ini, std::vector<TemplateRecord>& records);

// Rewrites the section from the named records; removes it when none has
// extra flags, so a file without them stays as older copies of the
// program write it. The entries `ini` holds for names no record has are
// kept after them, unless `letGo` says the name was given up in this run.
void WriteTemplateExtraFlags(IniFile& ini, const std::vector<TemplateRecord>& records,
                             const std::function<bool(std::string_view name)>& letGo = {});

}  // namespace alertwell
