#pragma once
#include <iosfwd>
#include <string>

#include "model/MessageBoxDesign.h"
#include "model/TemplateRecord.h"

namespace alertwell {

// The design a saved template puts into the window's controls.
MessageBoxDesign DesignFromRecord(const TemplateRecord& record);

// `alertwell --generate NAME`: prints the code Copy would put on the
// clipboard for the saved template NAME (found without regard to case),
// with the options of Alertwell.ini in `programDir`. Reads only. Returns 0;
// 2 for an unknown name or a settings file that cannot be read; 1 when the
// code cannot be written to `out`.
int RunGenerateCommand(const std::string& name, const std::string& programDir, std::ostream& out,
                       std::ostream& err);

}  // namespace alertwell
