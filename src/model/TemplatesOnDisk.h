#pragma once
// Telling what someone else changed in the templates of the settings file
// since this program last read or wrote them, and what to take in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/TemplateRecord.h"

namespace alertwell {

class IniFile;

// A digest of [Templates] and [Template Flags] as `ini` holds them.
std::uint64_t TemplateSectionsDigest(const IniFile& ini);

// A hash of everything a template writes: its entry and its extra flags.
std::uint64_t TemplateHash(const TemplateRecord& record);
// The hashes of the named records, sorted.
std::vector<std::uint64_t> TemplateHashes(const std::vector<TemplateRecord>& records);

// A three-way merge by content. `seen` are the sorted hashes of the
// templates the file held when last read or written here, `ours` the slots
// now, `theirs` the templates the file holds now. A template someone else
// removed or changed goes from ours unless we changed it too (then both
// versions stay: nothing anyone wrote is lost); one they added or changed
// comes in unless we hold the same already.
struct ChangesOnDisk {
  std::vector<std::size_t> dropped;  // slots of `ours`
  std::vector<std::size_t> added;    // positions in `theirs`, in order
};
ChangesOnDisk FindChangesOnDisk(const std::vector<std::uint64_t>& seen,
                                const std::vector<TemplateRecord>& ours,
                                const std::vector<TemplateRecord>& theirs);

}  // namespace alertwell
