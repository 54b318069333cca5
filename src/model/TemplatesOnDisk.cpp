#include "model/TemplatesOnDisk.h"

#include <algorithm>
#include <unordered_map>

#include "model/IniFile.h"
#include "model/TemplateExtraFlags.h"

namespace alertwell {

std::uint64_t TemplateSectionsDigest(const IniFile& ini) {
  return HashBytes(std::string_view(), ini.SectionDigest(kTemplatesSection) * 31 +
                                           ini.SectionDigest(kTemplateFlagsSection));
}

std::uint64_t TemplateHash(const TemplateRecord& record) {
  char room[kTemplateNumbersRoom];
  const std::uint64_t entry =
      HashBytes(FormatTemplateNumbers(record, room), HashBytes(record.Texts()));
  return entry ^ (static_cast<std::uint64_t>(record.extraFlags) * 0x9E3779B97F4A7C15ull);
}

std::vector<std::uint64_t> TemplateHashes(const std::vector<TemplateRecord>& records) {
  std::vector<std::uint64_t> hashes;
  hashes.reserve(records.size());
  for (const TemplateRecord& record : records) {
    if (!record.name().empty()) hashes.push_back(TemplateHash(record));
  }
  std::sort(hashes.begin(), hashes.end());
  return hashes;
}

ChangesOnDisk FindChangesOnDisk(const std::vector<std::uint64_t>& seen,
                                const std::vector<TemplateRecord>& ours,
                                const std::vector<TemplateRecord>& theirs) {
  // Counted, since a file may hold the same template twice.
  std::unordered_map<std::uint64_t, std::size_t> removed;  // seen, and not in theirs
  for (const std::uint64_t h : seen) ++removed[h];
  std::vector<std::uint64_t> theirHashes;
  std::vector<std::size_t> newToUs;  // in theirs, not seen
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    const std::uint64_t h = TemplateHash(theirs[i]);
    theirHashes.push_back(h);
    if (theirs[i].name().empty()) continue;  // a save drops it anyway
    if (auto found = removed.find(h); found != removed.end() && found->second > 0) {
      --found->second;
    } else {
      newToUs.push_back(i);
    }
  }
  ChangesOnDisk changes;
  std::unordered_map<std::uint64_t, std::size_t> held;  // ours that stay
  for (std::size_t slot = 0; slot < ours.size(); ++slot) {
    if (ours[slot].name().empty()) continue;
    const std::uint64_t h = TemplateHash(ours[slot]);
    // Ours as the file had it, and gone from the file: theirs to remove.
    if (auto found = removed.find(h); found != removed.end() && found->second > 0) {
      --found->second;
      changes.dropped.push_back(slot);
    } else {
      ++held[h];
    }
  }
  for (const std::size_t i : newToUs) {
    if (auto found = held.find(theirHashes[i]); found != held.end() && found->second > 0) {
      --found->second;  // the same change made here and there
    } else {
      changes.added.push_back(i);
    }
  }
  return changes;
}

}  // namespace alertwell
