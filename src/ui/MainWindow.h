#pragma once
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/GeneratorSettings.h"
#include "model/MessageBoxDesign.h"
#include "model/SessionFile.h"
#include "model/TemplateCommands.h"
#include "model/TemplateStore.h"
#include "ui/HelpLauncher.h"
#include "ui/SingleInstance.h"
#include "ui/StartupRead.h"
#include "ui/WindowDesignControls.h"
#include "ui/WindowTemplateList.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace alertwell {

struct AppContext;
class DeliveryCommands;
class DeliveryHost;
class CodePane;
class PictureButton;
class ExtraFlagsChooser;
class PromptLimitWarning;
class TypingCommandActivation;
class TypingCommandFocus;

// frmMain: the design controls, the template list and commands, Test and
// Copy, and the row of picture buttons. Loading it starts the program,
// closing it saves the window state and the templates.
class MainWindow : public QWidget, public TemplateCommandHost {
  Q_OBJECT

 public:
  explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up sequence; shows the window. False when the program must end
  // at once: another copy runs on the same settings folder, or the user gave
  // up on a damaged settings file. Nothing is written in either case.
  // `early` brings the lock and the file as start-up took and read them
  // while the window was being built; without it Load does both itself.
  bool Load(std::unique_ptr<StartupRead> early = nullptr);

  TemplateStore& store() { return store_; }
  DesignControls& designControls() { return design_; }
  TemplateList& templateList() { return list_; }
  TemplateCommands& commands() { return commands_; }
  bool isFullLayout() const;

  // The window's own handlers.
  void TestDesign();
  void ToggleAlwaysOnTop();
  void SwitchLayout();
  void OpenConfiguration(int value);
  // Puts the window into the always-on-top band or out of it; beeps when
  // the request cannot be made, and then, when it was for the band, turns
  // the always-on-top state off and releases the pin. False then.
  bool SetTopmost(bool on);
  // Shows or hides the code pane beside the controls (the window widens).
  void ShowCodePane(bool shown);
  bool codePaneShown() const { return codeShown_; }
  // Replaces the way F1 opens the manual (tests).
  void setUrlOpener(UrlOpener opener) { helpOpener_ = std::move(opener); }

  // TemplateCommandHost
  void FocusTemplateList() override;
  void PlayCopySound() override;
  void TemplatesChanged() override;

  // The desktop session ends (logout): saves as a close does. The question
  // about a changed design is asked only when `mayAsk` grants it; false when
  // the user cancelled there, and so the logout.
  bool SaveForSessionEnd(const std::function<bool()>& mayAsk);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  // Ctrl+Q and F1, the keys a desktop program answers to.
  void buildShortcuts();
  // The flags menu and the prompt-limit warning, kept apart from the
  // window's original controls.
  void buildExtraControls();
  void setFocusOrder();
  void connectHandlers();
  void makeDeliveryCommands();

  void ReadSettingsFile(WindowPlacement& placement);
  void PlaceWindow(const WindowPlacement& placement);
  void Unload();
  // Writes the templates, and with `windowState` the window's keys, into the
  // settings file as one atomic replacement; the first write of a run backs
  // the file up first. False, with the cause, when the file refused.
  // `mayAsk` false: nothing is asked (the desktop session is ending).
  bool WriteSettingsFile(bool windowState, std::string& description, bool mayAsk = true);
  void ShowWriteFailure(const std::string& description);
  void InsertLineBreakMarker();
  void ApplyWindowSize();
  void WidenForCode();  // as the pane is shown
  // The toggle for the code pane; the pane itself is made by codePane().
  void buildCodePane();
  CodePane& codePane();
  int clientHeight() const;  // of the current layout, in twips
  // The pane follows every control and setting the generated code reads.
  void RefreshCode();
  void ShowHourglass();
  void RestorePointer();

  AppContext& ctx_;
  SingleInstance instance_;
  WindowDesignControls design_;  // attached to the controls once they are built
  WindowTemplateList list_;      // likewise
  TemplateStore store_;
  TemplateCommands commands_;
  std::unique_ptr<DeliveryHost> deliveryHost_;
  std::unique_ptr<DeliveryCommands> delivery_;
  std::unique_ptr<TypingCommandFocus> typingFocus_;  // X11 only
  std::unique_ptr<TypingCommandActivation> typingActivation_;  // Windows only
  std::unique_ptr<StartupRead> startupRead_;  // until the first read of the file
  bool loaded_ = false;
  bool hourglass_ = false;
  bool unloaded_ = false;
  RunBackup runBackup_;  // the backup holds the file as this run found it
  // The design on screen when a logout saved without it: the close that
  // ends the session asks no second time.
  std::optional<MessageBoxDesign> givenUpAtSessionEnd_;
  // Where start-up placed the window, in the stored twips and in pixels.
  std::pair<std::int64_t, std::int64_t> placedTwips_{1000, 1000};
  QPoint placedPixels_{-1, -1};

  std::array<PictureButton*, 4> butIcon_{};
  QPushButton* butTest_ = nullptr;
  QPushButton* butCopy_ = nullptr;
  QComboBox* cmbButtons_ = nullptr;
  PictureButton* butDefault2_ = nullptr;
  PictureButton* butDefault3_ = nullptr;
  PictureButton* butModal_ = nullptr;
  PictureButton* butHeader_ = nullptr;
  PictureButton* butRemAdd_ = nullptr;
  PictureButton* butRemRem_ = nullptr;
  PictureButton* butOnTop_ = nullptr;
  bool settingPinBack_ = false;
  PictureButton* butTemplate_ = nullptr;
  PictureButton* butConfig_ = nullptr;
  QComboBox* cmbTemplate_ = nullptr;
  QLabel* lblMessage_ = nullptr;
  QLineEdit* txtMessage_ = nullptr;
  QLabel* lblCaption_ = nullptr;
  QLineEdit* txtCaption_ = nullptr;
  QPushButton* butNew_ = nullptr;
  QPushButton* butDelete_ = nullptr;
  QPushButton* butSave_ = nullptr;
  QPushButton* butSaveAs_ = nullptr;
  ExtraFlagsChooser* extraFlags_ = nullptr;
  PromptLimitWarning* promptWarning_ = nullptr;
  CodePane* codePane_ = nullptr;  // until first shown
  QAction* actCode_ = nullptr;
  UrlOpener helpOpener_;
  bool codeShown_ = false;
};

// The client heights of the two layouts, in twips.
inline constexpr int kFullClientHeight = 3486;
inline constexpr int kCompactClientHeight = 1950;
inline constexpr int kClientWidth = 3600;
inline constexpr int kMessageMaxLength = 255;

}  // namespace alertwell
