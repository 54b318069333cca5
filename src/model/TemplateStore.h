#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MessageService.h"
#include "model/TemplateRecord.h"

namespace alertwell {

class IniFile;

// The design controls of the main window, as the store reads and sets them.
class DesignControls {
 public:
  virtual ~DesignControls() = default;
  virtual std::string MessageText() const = 0;
  virtual void SetMessageText(const std::string& text) = 0;
  virtual std::string CaptionText() const = 0;
  virtual void SetCaptionText(const std::string& text) = 0;
  virtual int ButtonSetIndex() const = 0;
  // False when the index is out of range (the selection stays).
  virtual bool SetButtonSetIndex(int index) = 0;
  virtual bool IconPressed(int element) const = 0;      // elements 0 to 3
  // Presses one icon element through its click rule (the others release);
  // false when there is no such element.
  virtual bool PressIcon(int element) = 0;
  virtual void ReleaseIcon(int element) = 0;
  virtual bool Default2Pressed() const = 0;
  virtual bool Default3Pressed() const = 0;
  virtual void SetDefault2Pressed(bool pressed) = 0;
  virtual void SetDefault3Pressed(bool pressed) = 0;
  virtual bool ModalPressed() const = 0;
  virtual void SetModalPressed(bool pressed) = 0;
  // The chosen ExtraFlags values; a window without those controls has none.
  virtual std::int32_t ExtraFlags() const { return 0; }
  virtual void SetExtraFlags(std::int32_t /*flags*/) {}
};

// The sorted template list with its edit field. Entries carry a slot index.
// Only SelectPosition (and the user) selects an entry and raises the selection
// event; AddEntry, RemoveEntryAt and Clear leave the edit text alone and never
// raise it. (A Qt combo box selects the first entry added to an empty list: if
// that ran SelectTemplate, Save would load the empty new slot over the design
// it is about to store.)
class TemplateList {
 public:
  virtual ~TemplateList() = default;
  virtual std::string EditText() const = 0;
  virtual void SetEditText(const std::string& text) = 0;
  virtual int Count() const = 0;
  // Adds an entry; the list sorts it into place.
  virtual void AddEntry(std::string_view name, int slot) = 0;
  virtual void RemoveEntryAt(int position) = 0;
  virtual int SlotAt(int position) const = 0;
  // Position of the selected entry, or -1 when none (e.g. after typing).
  virtual int SelectedPosition() const = 0;
  // Selects an entry; the list's selection event then runs SelectTemplate.
  // False when there is no such entry.
  virtual bool SelectPosition(int position) = 0;
  virtual void Clear() = 0;
};

// The templates of [Templates] in slot order, without the spare slot; throws
// TemplateFormatError or SettingsError. Needs nothing but the file, so it can
// run away from the window. Entries past TemplateCount are read too; those
// that do not parse go to `unreadable` (when given), for a save to keep.
std::vector<TemplateRecord> ParseTemplates(const IniFile& ini,
                                           std::vector<std::string>* unreadable = nullptr);

// Saved designs, and the state that ties the window's design to one of them.
class TemplateStore {
 public:
  TemplateStore(DesignControls& design, TemplateList& list);

  std::vector<TemplateRecord> records;  // always ends with one spare slot
  int currentIndex = 0;
  std::string loadedName = kUntitled;
  bool isNewDesign = true;
  TemplateRecord reference = EmptyDesign(kUntitled);

  // Empties the list and leaves only the spare slot.
  void Clear();
  // Reads [Templates]; throws TemplateFormatError or SettingsError. A failure
  // leaves the records and the list as they were.
  void LoadTemplates(const IniFile& ini);
  // Takes templates parsed beforehand (ParseTemplates) and adds them to the
  // list; `fileDigest` (TemplateSectionsDigest) is of the file they came
  // from, for telling later whether someone else changed it; `unreadable`
  // what ParseTemplates gave there, written back by every save.
  void AdoptTemplates(std::vector<TemplateRecord> parsed,
                      std::optional<std::uint64_t> fileDigest = std::nullopt,
                      std::vector<std::string> unreadable = {});
  // Writes [Templates] into `ini` (in memory): erased, the named slots
  // renumbered from Template000, then TemplateCount; and [Template Flags].
  //
  // `ini` is the file read afresh. When its templates changed since this
  // store read or wrote them (another program, an editor), what someone
  // else wrote is taken in first (FindChangesOnDisk: added and changed
  // templates join the list, removed ones leave it unless changed here
  // too). When they cannot be read, `messages` asks whether to overwrite
  // them; without it, or on No, both sections stay as the file has them.
  void SaveTemplates(IniFile& ini, MessageService* messages = nullptr);
  // The file SaveTemplates wrote into has replaced the one on disk.
  void SaveSucceeded();

  std::optional<int> FindTemplate(const std::string& name) const;
  int AddTemplate(const std::string& name);
  void StoreDesign(int index);
  void RenameListEntry(int index, const std::string& name);
  void DeleteTemplate(int position);
  void SelectTemplate();
  void ResetToUntitled();
  bool IsChanged() const;

  // The typed name: the list's edit text, trimmed.
  std::string TypedName() const;

 private:
  // The templates as a file held them: its digest and the sorted hashes of
  // its templates, or none while those are the named records as they stand.
  struct FileState {
    std::uint64_t digest = 0;
    std::optional<std::vector<std::uint64_t>> templates;
  };
  // Before the records change: the states that are the records take their
  // hashes.
  void PinFileStates();
  void LetGo(std::string_view name);
  bool TakeChangesOnDisk(const IniFile& ini, std::uint64_t digest, MessageService* messages);

  DesignControls& design_;
  TemplateList& list_;
  std::optional<FileState> seen_;        // as last read here, or written and found again
  std::optional<FileState> written_;     // as the last save wrote it
  std::vector<std::string> letGo_;       // names deleted or renamed in this run, LowerCase
  std::vector<std::string> unreadable_;  // entries past the count that do not parse
};

// The question when the templates on disk changed and cannot be read.
std::string ChangedOnDiskText(const std::string& iniPath, const std::string& description);

}  // namespace alertwell

#include "model/MessageBoxDesign.h"

namespace alertwell {
// The design the controls hold right now.
MessageBoxDesign CurrentDesign(const DesignControls& design);
}  // namespace alertwell
