#include "model/TemplateStore.h"

#include <algorithm>
#include <exception>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/ExtraFlags.h"
#include "model/IniFile.h"
#include "model/TemplateExtraFlags.h"
#include "model/TemplatesOnDisk.h"

namespace alertwell {

namespace {

constexpr const char* kCountKey = "TemplateCount";
constexpr int kNoIcon = kIconCount;  // the icon index of a template without an icon

// "Template" and a digit or a minus: a name that a template number may read
// as, in any spelling.
bool LooksLikeTemplateKey(std::string_view key) {
  constexpr std::string_view kPrefix = "Template";
  return key.size() > kPrefix.size() && SameIgnoringAsciiCase(key.substr(0, kPrefix.size()), kPrefix) &&
         ((key[kPrefix.size()] >= '0' && key[kPrefix.size()] <= '9') ||
          key[kPrefix.size()] == '-');
}

bool TemplateNumberOf(std::string_view key, std::int32_t& number);

// Entries numbered from TemplateCount on, with their numbers.
using EntriesPastCount = std::vector<std::pair<std::int32_t, std::string_view>>;

// The entries as a save writes them, Template000 to the last in file order,
// taken in one pass instead of one lookup each. Gives up (false) on any
// other arrangement, such as a key out of order, spelled otherwise or
// written twice, or one missing: the lookups then decide, as they would
// have. Where it does not give up, each entry is the very line a lookup
// finds: every template key before it was an earlier number, so the
// entries past the count, gathered into `past`, can only follow.
bool ParseInFileOrder(const IniFile& ini, std::int32_t count, std::vector<TemplateRecord>& parsed,
                      EntriesPastCount& past) {
  std::int32_t next = 0;
  std::string expected;
  FormatTemplateKey(0, expected);
  bool inOrder = true;
  ini.VisitKeys(kTemplatesSection, [&](std::string_view key, std::string_view value) {
    if (next == count) {
      std::int32_t number = 0;
      if (TemplateNumberOf(key, number) && number >= count) past.emplace_back(number, value);
      return true;
    }
    // A save spells them so; any other spelling is looked at letter by letter.
    if (key != expected && !SameIgnoringAsciiCase(key, expected)) {
      if (LooksLikeTemplateKey(key)) inOrder = false;
      return inOrder;
    }
    if (value.empty()) throw TemplateFormatError(expected + " is missing.");
    parsed.push_back(ParseTemplateEntry(value, expected));
    ++next;
    NextTemplateKey(expected);
    return true;
  });
  return inOrder && next == count;
}

// The number of a key that a template lookup would find, spelled as
// TemplateKey spells it in any case; false for any other key.
bool TemplateNumberOf(std::string_view key, std::int32_t& number) {
  constexpr std::string_view kPrefix = "Template";
  if (!LooksLikeTemplateKey(key) || key.size() > kPrefix.size() + 9) return false;
  const std::string_view digits = key.substr(kPrefix.size());
  // At least three digits, and no leading zero beyond them.
  if (digits.size() < 3 || (digits.size() > 3 && digits.front() == '0')) return false;
  std::int32_t n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  number = n;
  return true;
}

EntriesPastCount FindEntriesPastCount(const IniFile& ini, std::int32_t count) {
  EntriesPastCount past;
  ini.VisitKeys(kTemplatesSection, [&](std::string_view key, std::string_view value) {
    std::int32_t number = 0;
    if (TemplateNumberOf(key, number) && number >= count) past.emplace_back(number, value);
    return true;
  });
  return past;
}

// Entries numbered from TemplateCount on: the count is written last, so a
// file whose save was cut short, or edited by hand, may hold more entries
// than it counts. They are read too, in number order (the first line of a
// number, as a lookup takes it), so that the next save keeps them. One
// that does not parse fails no load: it goes to `unreadable` as it stands.
void ParseEntriesPastCount(EntriesPastCount& past, std::vector<TemplateRecord>& parsed,
                           std::vector<std::string>* unreadable) {
  std::stable_sort(past.begin(), past.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < past.size(); ++i) {
    if (i > 0 && past[i].first == past[i - 1].first) continue;
    if (past[i].second.empty()) continue;
    try {
      parsed.push_back(ParseTemplateEntry(past[i].second));
    } catch (const TemplateFormatError&) {
      if (unreadable != nullptr) unreadable->emplace_back(past[i].second);
    }
  }
}

}  // namespace

TemplateStore::TemplateStore(DesignControls& design, TemplateList& list)
    : records(1), design_(design), list_(list) {}

void TemplateStore::Clear() {
  list_.Clear();
  records.assign(1, TemplateRecord{});
}

std::vector<TemplateRecord> ParseTemplates(const IniFile& ini,
                                           std::vector<std::string>* unreadable) {
  const std::int32_t count = ini.ReadInteger(kTemplatesSection, kCountKey, 0);
  // A negative count would load nothing, and the next save would then erase
  // every entry the file holds.
  if (count < 0) throw TemplateFormatError("TemplateCount is negative.");
  // So would a count that reads as 0 ("+3", empty, missing) beside entries.
  if (count == 0 && !ini.ReadView(kTemplatesSection, TemplateKey(0)).empty()) {
    const std::string_view written = ini.ReadView(kTemplatesSection, kCountKey);
    throw TemplateFormatError(
        written.empty() ? "TemplateCount is missing or empty, but Template000 exists."
                        : "TemplateCount \"" + std::string(written) +
                              "\" reads as 0, but Template000 exists.");
  }

  // Room for the counted entries, up to twice the most a file should hold:
  // a count far beyond the entries fails at the first missing one without
  // allocating for it, and no walk through the lines is needed to know.
  std::vector<TemplateRecord> parsed;
  parsed.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), 65536) + 1);
  EntriesPastCount past;
  if (!ParseInFileOrder(ini, count, parsed, past)) {
    parsed.clear();
    std::string key;
    for (std::int32_t i = 0; i < count; ++i) {
      FormatTemplateKey(i, key);
      const std::string_view entry = ini.ReadView(kTemplatesSection, key);
      if (entry.empty()) throw TemplateFormatError(key + " is missing.");
      parsed.push_back(ParseTemplateEntry(entry, key));
    }
    // The count's line and an entry a line: nothing else to look at.
    if (ini.LineCount(kTemplatesSection) > static_cast<std::size_t>(count) + 1) {
      past = FindEntriesPastCount(ini, count);
    }
  }
  ParseEntriesPastCount(past, parsed, unreadable);
  ReadTemplateExtraFlags(ini, parsed);
  return parsed;
}

void TemplateStore::LoadTemplates(const IniFile& ini) {
  const std::uint64_t digest = TemplateSectionsDigest(ini);
  std::vector<std::string> unreadable;
  std::vector<TemplateRecord> parsed = ParseTemplates(ini, &unreadable);
  AdoptTemplates(std::move(parsed), digest, std::move(unreadable));
}

void TemplateStore::AdoptTemplates(std::vector<TemplateRecord> parsed,
                                   std::optional<std::uint64_t> fileDigest,
                                   std::vector<std::string> unreadable) {
  seen_.reset();
  written_.reset();
  unreadable_ = std::move(unreadable);
  if (fileDigest) seen_ = FileState{*fileDigest, std::nullopt};
  records = std::move(parsed);
  records.emplace_back();
  for (std::size_t slot = 0; slot + 1 < records.size(); ++slot) {
    list_.AddEntry(records[slot].name(), static_cast<int>(slot));
  }
}

void TemplateStore::PinFileStates() {
  const bool seenOpen = seen_ && !seen_->templates;
  const bool writtenOpen = written_ && !written_->templates;
  if (!seenOpen && !writtenOpen) return;
  std::vector<std::uint64_t> hashes = TemplateHashes(records);
  if (seenOpen && writtenOpen) written_->templates = hashes;
  if (seenOpen) seen_->templates = std::move(hashes);
  if (writtenOpen && !written_->templates) written_->templates = std::move(hashes);
}

void TemplateStore::LetGo(std::string_view name) {
  if (!name.empty()) letGo_.push_back(LowerCase(name));
}

bool TemplateStore::TakeChangesOnDisk(const IniFile& ini, std::uint64_t digest,
                                      MessageService* messages) {
  std::vector<TemplateRecord> theirs;
  std::vector<std::string> unreadable;
  try {
    theirs = ParseTemplates(ini, &unreadable);
  } catch (const std::exception& e) {
    // What they wrote cannot be merged; overwriting it is the user's call.
    if (messages == nullptr) return false;
    messages->Beep();
    return messages->Show(ChangedOnDiskText(ini.path(), e.what()),
                          MsgStyle::YesNo + MsgStyle::Exclamation + MsgStyle::DefaultButton2,
                          kProgramTitle) == IdYes;
  }
  PinFileStates();
  std::vector<std::uint64_t> theirHashes = TemplateHashes(theirs);
  const ChangesOnDisk changes = FindChangesOnDisk(*seen_->templates, records, theirs);
  std::vector<std::size_t> freed;  // dropped slots, for a changed version of the same name
  for (const std::size_t slot : changes.dropped) {
    for (int position = 0; position < list_.Count(); ++position) {
      if (list_.SlotAt(position) == static_cast<int>(slot)) {
        list_.RemoveEntryAt(position);
        break;
      }
    }
    freed.push_back(slot);
  }
  for (const std::size_t i : changes.added) {
    const std::string name = LowerCase(theirs[i].name());
    const auto same = std::find_if(freed.begin(), freed.end(), [&](std::size_t slot) {
      return LowerCase(records[slot].name()) == name;
    });
    std::size_t slot = 0;
    if (same != freed.end()) {
      slot = *same;
      freed.erase(same);
      list_.AddEntry(theirs[i].name(), static_cast<int>(slot));
    } else {
      slot = static_cast<std::size_t>(AddTemplate(std::string(theirs[i].name())));
    }
    records[slot] = std::move(theirs[i]);
  }
  for (const std::size_t slot : freed) records[slot].SetName("");
  seen_ = FileState{digest, std::move(theirHashes)};
  unreadable_ = std::move(unreadable);
  return true;
}

void TemplateStore::SaveTemplates(IniFile& ini, MessageService* messages) {
  const std::uint64_t onDisk = TemplateSectionsDigest(ini);
  if (written_ && onDisk == written_->digest) {
    seen_ = std::move(written_);  // the last save reached the disk
    written_.reset();
  } else if (seen_ && onDisk != seen_->digest && !TakeChangesOnDisk(ini, onDisk, messages)) {
    return;  // their templates stay as they are
  }
  // The keys are all different: Template000 onwards, then the count.
  IniFile::SectionWriter section = ini.ReplaceSection(kTemplatesSection);
  int written = 0;
  std::string key;
  FormatTemplateKey(0, key);
  char numbers[kTemplateNumbersRoom];
  for (const TemplateRecord& record : records) {
    if (record.name().empty()) continue;
    // The entry's two parts go in without being joined first.
    const std::string_view entry[] = {record.Texts(), FormatTemplateNumbers(record, numbers)};
    section.Add(key, entry);
    NextTemplateKey(key);
    ++written;
  }
  section.Add(kCountKey, std::to_string(written));
  // Past the count, where they were and where they fail no load; numbered
  // after every template, so that no renumbered entry hides one.
  for (const std::string& entry : unreadable_) {
    section.Add(key, entry);
    NextTemplateKey(key);
  }
  WriteTemplateExtraFlags(ini, records, [this](std::string_view name) {
    return std::find(letGo_.begin(), letGo_.end(), LowerCase(name)) != letGo_.end();
  });
  written_ = FileState{TemplateSectionsDigest(ini), std::nullopt};
}

void TemplateStore::SaveSucceeded() {
  if (!written_) return;
  seen_ = std::move(written_);
  written_.reset();
}

std::optional<int> TemplateStore::FindTemplate(const std::string& name) const {
  if (name.empty()) return std::nullopt;  // would match every deleted slot
  const std::string wanted = LowerCase(name);
  for (std::size_t slot = 0; slot < records.size(); ++slot) {
    if (LowerCase(records[slot].name()) == wanted) return static_cast<int>(slot);
  }
  return std::nullopt;
}

int TemplateStore::AddTemplate(const std::string& name) {
  const int slot = static_cast<int>(records.size()) - 1;
  records.emplace_back();
  list_.AddEntry(name, slot);
  return slot;
}

void TemplateStore::StoreDesign(int index) {
  PinFileStates();
  TemplateRecord& record = records.at(static_cast<std::size_t>(index));
  const std::string typed = TypedName();
  if (LowerCase(record.name()) != LowerCase(typed)) LetGo(record.name());
  record.SetTexts(typed, design_.CaptionText(), design_.MessageText());
  record.buttonSet = static_cast<std::int16_t>(design_.ButtonSetIndex());
  record.systemModal = design_.ModalPressed() ? 1 : 0;
  record.defaultIndex = design_.Default2Pressed() ? 1 : design_.Default3Pressed() ? 2 : 0;
  record.extraFlags = KnownExtraFlags(design_.ExtraFlags());
  record.iconIndex = kNoIcon;
  for (int element = 0; element < kIconCount; ++element) {
    if (design_.IconPressed(element)) {
      record.iconIndex = static_cast<std::int16_t>(element);
      break;
    }
  }
}

void TemplateStore::RenameListEntry(int index, const std::string& name) {
  const int count = list_.Count();
  for (int position = 0; position < count; ++position) {
    if (list_.SlotAt(position) == index) {
      list_.RemoveEntryAt(position);
      list_.AddEntry(name, index);
      return;
    }
  }
}

void TemplateStore::DeleteTemplate(int position) {
  if (position < 0 || position >= list_.Count()) {
    throw std::out_of_range("no template list entry at this position");
  }
  const int slot = list_.SlotAt(position);
  PinFileStates();
  LetGo(records.at(static_cast<std::size_t>(slot)).name());
  records.at(static_cast<std::size_t>(slot)).SetName("");
  list_.RemoveEntryAt(position);
}

void TemplateStore::SelectTemplate() {
  const int position = list_.SelectedPosition();
  if (position < 0 || position >= list_.Count()) return;
  const int slot = list_.SlotAt(position);
  if (slot < 0 || static_cast<std::size_t>(slot) >= records.size()) return;

  currentIndex = slot;
  loadedName = TypedName();
  isNewDesign = false;
  reference = records[static_cast<std::size_t>(slot)];

  // Each assignment the window rejects is skipped; the rest still happen.
  const TemplateRecord& r = reference;
  design_.SetMessageText(std::string(r.message()));
  design_.SetCaptionText(std::string(r.caption()));
  design_.SetButtonSetIndex(r.buttonSet);
  design_.SetModalPressed(r.systemModal != 0);
  if (r.iconIndex == kNoIcon) {
    for (int element = 0; element < kIconCount; ++element) design_.ReleaseIcon(element);
  } else {
    design_.PressIcon(r.iconIndex);
  }
  if (r.defaultIndex == 1) {
    design_.SetDefault3Pressed(false);
    design_.SetDefault2Pressed(true);
  } else if (r.defaultIndex == 2) {
    design_.SetDefault2Pressed(false);
    design_.SetDefault3Pressed(true);
  } else {
    design_.SetDefault2Pressed(false);
    design_.SetDefault3Pressed(false);
  }
  design_.SetExtraFlags(KnownExtraFlags(r.extraFlags));
}

void TemplateStore::ResetToUntitled() {
  loadedName = kUntitled;
  list_.SetEditText(kUntitled);
  reference = EmptyDesign(kUntitled);
}

bool TemplateStore::IsChanged() const {
  const TemplateRecord& r = reference;
  if (r.name() != TypedName()) return true;
  if (r.message() != TrimBlanks(design_.MessageText())) return true;
  if (r.caption() != TrimBlanks(design_.CaptionText())) return true;
  if (design_.ButtonSetIndex() != r.buttonSet) return true;

  if (r.iconIndex == kNoIcon) {
    for (int element = 0; element < kIconCount; ++element) {
      if (design_.IconPressed(element)) return true;
    }
  } else if (r.iconIndex < 0 || r.iconIndex >= kIconCount ||
             !design_.IconPressed(r.iconIndex)) {
    return true;
  }

  if (r.defaultIndex == 1) {
    if (!design_.Default2Pressed()) return true;
  } else if (r.defaultIndex == 2) {
    if (!design_.Default3Pressed()) return true;
  } else if (design_.Default2Pressed() || design_.Default3Pressed()) {
    return true;
  }

  if ((r.systemModal == 0) == design_.ModalPressed()) return true;
  return KnownExtraFlags(r.extraFlags) != KnownExtraFlags(design_.ExtraFlags());
}

std::string ChangedOnDiskText(const std::string& iniPath, const std::string& description) {
  return "The templates in " + iniPath +
         " were changed by another program while Alertwell was running, and they cannot be "
         "read now." +
         "\n\n" + "Error description: " + description + "\n\n" +
         "Replace them with Alertwell's templates? No leaves the file's templates as they are.";
}

std::string TemplateStore::TypedName() const { return TrimBlanks(list_.EditText()); }

MessageBoxDesign CurrentDesign(const DesignControls& design) {
  MessageBoxDesign d;
  d.caption = design.CaptionText();
  d.message = design.MessageText();
  for (int element = 0; element < kIconCount; ++element) {
    if (design.IconPressed(element)) {
      d.icon = kIcons[static_cast<std::size_t>(element)].icon;
      break;
    }
  }
  d.buttonSet = design.ButtonSetIndex();
  d.defaultButton = design.Default3Pressed() ? 3 : design.Default2Pressed() ? 2 : 1;
  d.systemModal = design.ModalPressed();
  d.extraFlags = KnownExtraFlags(design.ExtraFlags());
  return d;
}

}  // namespace alertwell
