#pragma once
#include "model/MessageBoxDesign.h"
#include "model/TemplateStore.h"

namespace alertwell {

class MessageService;
struct GeneratorSettings;

// What the template commands ask of the window besides the design controls.
class TemplateCommandHost {
 public:
  virtual ~TemplateCommandHost() = default;
  virtual void FocusTemplateList() = 0;
  virtual void PlayCopySound() = 0;
  // The stored templates changed (saved, renamed, deleted): write them to the
  // settings file now, so that a program that is killed loses none of them.
  virtual void TemplatesChanged() = 0;
};

// New, Save, Save As, Delete and the question about unsaved changes.
class TemplateCommands {
 public:
  TemplateCommands(TemplateStore& store, TemplateList& list, DesignControls& design,
                   MessageService& messages, TemplateCommandHost& host,
                   const GeneratorSettings& settings);

  void NewDesign();
  // New, then `design` in the controls: an unsaved design named "Untitled".
  // False when the user kept the changed design instead.
  bool NewDesignFrom(const MessageBoxDesign& design);
  bool SaveTemplate();
  void SaveTemplateAs();
  void DeleteSelected();
  bool AskSaveChanges();

 private:
  // True (after telling the user) when the typed name cannot be saved.
  bool RefuseName(const std::string& typed);
  bool ConfirmOverwrite(const std::string& typed);
  void FinishSave();
  // Icons, button set, default button, modal and extra flags as New has them.
  void ResetDesignControls();

  TemplateStore& store_;
  TemplateList& list_;
  DesignControls& design_;
  MessageService& messages_;
  TemplateCommandHost& host_;
  const GeneratorSettings& settings_;
};

}  // namespace alertwell
