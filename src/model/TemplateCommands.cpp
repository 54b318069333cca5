#include "model/TemplateCommands.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/GeneratorSettings.h"
#include "model/MessageService.h"

namespace alertwell {

namespace {

constexpr const char* kSaveTitle = "Save template";
constexpr char kQuote = '"';

constexpr int kStyleNameMissing = MsgStyle::OkOnly + MsgStyle::Information;                 // 64
constexpr int kStyleOverwrite =
    MsgStyle::YesNoCancel + MsgStyle::Exclamation + MsgStyle::DefaultButton2;               // 307
constexpr int kStyleNameTaken = MsgStyle::OkOnly + MsgStyle::Exclamation;                   // 48
constexpr int kStyleDelete = MsgStyle::YesNo + MsgStyle::Exclamation + MsgStyle::DefaultButton2;  // 308
constexpr int kStyleSaveChanges = MsgStyle::YesNoCancel + MsgStyle::Question;               // 35

std::string Quoted(const std::string& text) { return kQuote + text + kQuote; }

// The texts of the template commands' boxes.
constexpr const char* kNameMissing = "You must type name for template before saving.";
constexpr const char* kBarInName =
    "The template name cannot contain the character \"|\". Please choose another name.";
constexpr const char* kBarInCaption =
    "The caption of a template cannot contain the character \"|\". Please remove it "
    "before saving.";
std::string OverwritePrompt(const std::string& name) {
  return "The template " + Quoted(name) + " already exist. Overwrite?";
}
std::string NameTakenText(const std::string& name) {
  return "Another template with the name " + Quoted(name) + " already exist. Can't save with same name.";
}
std::string DeletePrompt(const std::string& name) {
  return "Are you sure you want to delete the template " + Quoted(name) + " ?";
}
std::string SaveChangesPrompt(const std::string& name) {
  return "The template " + Quoted(name) + " is changed. Do you want to save it now?";
}

// Another slot than `current` holds `name`, ignoring case.
bool NameTakenElsewhere(const TemplateStore& store, const std::string& name, int current) {
  const std::string wanted = LowerCase(name);
  for (std::size_t slot = 0; slot < store.records.size(); ++slot) {
    if (static_cast<int>(slot) != current && LowerCase(store.records[slot].name()) == wanted) {
      return true;
    }
  }
  return false;
}

}  // namespace

TemplateCommands::TemplateCommands(TemplateStore& store, TemplateList& list,
                                   DesignControls& design, MessageService& messages,
                                   TemplateCommandHost& host, const GeneratorSettings& settings)
    : store_(store),
      list_(list),
      design_(design),
      messages_(messages),
      host_(host),
      settings_(settings) {}

bool TemplateCommands::AskSaveChanges() {
  messages_.Beep();
  const int answer = messages_.Show(SaveChangesPrompt(TrimBlanks(list_.EditText())),
                                    kStyleSaveChanges, kProgramTitle);
  if (answer == IdYes) return SaveTemplate();
  // Anything but Yes or No (Cancel, Esc, a closed box) keeps the design.
  return answer == IdNo;
}

// The name is empty, or the name or caption holds the separator of the
// settings entry, which would not read back: told, nothing stored.
bool TemplateCommands::RefuseName(const std::string& typed) {
  if (typed.empty()) {
    messages_.Beep();
    messages_.Show(kNameMissing, kStyleNameMissing, kProgramTitle);
    host_.FocusTemplateList();
    return true;
  }
  const char* problem = nullptr;
  if (typed.find('|') != std::string::npos) {
    problem = kBarInName;
  } else if (design_.CaptionText().find('|') != std::string::npos) {
    problem = kBarInCaption;
  }
  if (problem == nullptr) return false;
  messages_.Beep();
  messages_.Show(problem, kStyleNameTaken, kSaveTitle);
  host_.FocusTemplateList();
  return true;
}

// The overwrite prompt for an existing slot: true when the user chose to overwrite it.
bool TemplateCommands::ConfirmOverwrite(const std::string& typed) {
  messages_.Beep();
  const int answer =
      messages_.Show(OverwritePrompt(typed), kStyleOverwrite, kSaveTitle);
  if (answer == IdYes) return true;
  host_.FocusTemplateList();
  return false;
}

void TemplateCommands::FinishSave() {
  store_.reference = store_.records.at(static_cast<std::size_t>(store_.currentIndex));
  host_.FocusTemplateList();
  if (settings_.SoundOnCopy != 0) host_.PlayCopySound();
}

bool TemplateCommands::SaveTemplate() {
  const std::string typed = store_.TypedName();
  if (RefuseName(typed)) return false;

  const bool wasNew = store_.isNewDesign;
  if (wasNew) {
    if (const std::optional<int> found = store_.FindTemplate(typed)) {
      if (!ConfirmOverwrite(typed)) return false;
      store_.currentIndex = *found;
    } else {
      store_.currentIndex = store_.AddTemplate(typed);
    }
  } else if (NameTakenElsewhere(store_, typed, store_.currentIndex)) {
    messages_.Beep();
    messages_.Show(NameTakenText(typed), kStyleNameTaken, kSaveTitle);
    host_.FocusTemplateList();
    return false;
  }

  // The list entry shows the slot's stored name; it is renamed when the typed
  // name differs from that. (Comparing with the name as first loaded would
  // miss a second rename: A saved as B, then as A again, kept showing B.)
  const std::string shown(store_.records[static_cast<std::size_t>(store_.currentIndex)].name());
  store_.StoreDesign(store_.currentIndex);
  if (!wasNew && typed != shown) store_.RenameListEntry(store_.currentIndex, typed);
  store_.isNewDesign = false;
  host_.TemplatesChanged();
  FinishSave();
  return true;
}

void TemplateCommands::SaveTemplateAs() {
  const std::string typed = store_.TypedName();
  if (RefuseName(typed)) return;

  if (const std::optional<int> found = store_.FindTemplate(typed)) {
    if (!ConfirmOverwrite(typed)) return;
    store_.currentIndex = *found;
  } else {
    store_.currentIndex = store_.AddTemplate(typed);
  }
  const std::string shown(store_.records[static_cast<std::size_t>(store_.currentIndex)].name());
  store_.StoreDesign(store_.currentIndex);
  if (typed != shown) store_.RenameListEntry(store_.currentIndex, typed);
  host_.TemplatesChanged();
  FinishSave();
}

void TemplateCommands::DeleteSelected() {
  try {
    if (store_.isNewDesign) {
      // Nothing to delete: show the first template instead, unasked.
      if (!list_.SelectPosition(0)) throw std::out_of_range("the template list is empty");
      store_.isNewDesign = false;
    } else {
      messages_.Beep();
      const int answer = messages_.Show(DeletePrompt(TrimBlanks(list_.EditText())),
                                        kStyleDelete, kProgramTitle);
      if (answer == IdYes) {
        store_.DeleteTemplate(list_.SelectedPosition());
        host_.TemplatesChanged();
        if (!list_.SelectPosition(0)) throw std::out_of_range("the template list is empty");
      }
    }
    host_.FocusTemplateList();
  } catch (const std::exception&) {
    messages_.Beep();
    list_.SetEditText("");
    design_.SetMessageText("");
    design_.SetCaptionText("");
    store_.isNewDesign = true;
    if (list_.Count() == 0) {
      // No template is left to show: the designer starts afresh as after
      // New, under the emptied name, and nothing counts as changed (else
      // the next New or close would ask about saving a template "").
      ResetDesignControls();
      store_.loadedName.clear();
      store_.reference = EmptyDesign("");
    }
    host_.FocusTemplateList();
  }
}

void TemplateCommands::ResetDesignControls() {
  for (int element = 0; element < kIconCount; ++element) design_.ReleaseIcon(element);
  design_.SetButtonSetIndex(0);
  design_.SetDefault2Pressed(false);
  design_.SetDefault3Pressed(false);
  design_.SetModalPressed(false);
  design_.SetExtraFlags(0);
}

void TemplateCommands::NewDesign() {
  if (store_.IsChanged() && !AskSaveChanges()) return;
  ResetDesignControls();
  host_.FocusTemplateList();
  design_.SetMessageText("");
  design_.SetCaptionText("");
  store_.ResetToUntitled();
  store_.isNewDesign = true;
  host_.FocusTemplateList();
}

bool TemplateCommands::NewDesignFrom(const MessageBoxDesign& design) {
  if (store_.IsChanged() && !AskSaveChanges()) return false;
  for (int element = 0; element < kIconCount; ++element) design_.ReleaseIcon(element);
  if (const int element = IconElement(design.icon); element >= 0) design_.PressIcon(element);
  design_.SetButtonSetIndex(design.buttonSet);
  design_.SetDefault2Pressed(design.defaultButton == 2);
  design_.SetDefault3Pressed(design.defaultButton == 3);
  design_.SetModalPressed(design.systemModal);
  // The Flags menu's choices are the read call's, none left from before.
  design_.SetExtraFlags(design.extraFlags);
  design_.SetMessageText(design.message);
  design_.SetCaptionText(design.caption);
  store_.ResetToUntitled();
  store_.isNewDesign = true;
  host_.FocusTemplateList();
  return true;
}

}  // namespace alertwell
