#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "delivery/Platform.h"
#include "model/GeneratorSettings.h"
#include "model/MessageBoxDesign.h"

namespace alertwell {

class MessageService;

// The keystroke strings that work the IDE's Edit menu. Copy selects the
// line's start and copies it, so that Paste replaces the selection: a paste
// that fails leaves the line as it was.
inline constexpr const char* kKeysSelectLineStart = "+({HOME})";
inline constexpr const char* kKeysCopyLineStart = "+({HOME})%ec";
inline constexpr const char* kKeysCopy = "%ec";
inline constexpr const char* kKeysPaste = "%ep";
inline constexpr const char* kKeysCloseMenu = "{ESC}";

inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrInternal = 51;

// The messages of the delivery commands (exclamation, title kProgramTitle).
extern const char* const kIdeNotActiveOnCopy;       // Copy could not activate the IDE
extern const char* const kIdeNotActiveOnComment;    // Comment could not activate the IDE
extern const char* const kIdeNotActiveOnUncomment;  // Uncomment could not activate the IDE
extern const char* const kMsgCopyNotTaken;    // the IDE did not take the pasted code
extern const char* const kMsgCopyNotTakenAtCaret;  // ... with nothing in front of the caret
extern const char* const kMsgLinesNotTaken;   // the IDE did not take the changed lines
extern const char* const kMsgCopyTakenAway;   // another program took the clipboard at Paste
extern const char* const kMsgLinesTakenAway;
extern const char* const kMsgCopyFocusLost;  // the focus left the IDE while keys went to it
extern const char* const kMsgLinesFocusLost;
// What follows a message of Copy or of Comment and Uncomment: where the text is.
extern const char* const kCodeWaitsLine;
extern const char* const kChangedLinesWaitLine;
extern const char* const kMsgCopyNoAnswer;    // the IDE's Edit menu did not open for Copy
extern const char* const kMsgLinesNoAnswer;   // ... for Comment or Uncomment
extern const char* const kMsgCopyModifierHeld;   // a held modifier stopped Copy
extern const char* const kMsgLinesModifierHeld;  // a held modifier stopped Comment or Uncomment
inline constexpr const char* kAnniversaryTitle = "Congratulations";
inline constexpr const char* kAnniversaryYes = "Many thanks & smile! Send some mail too...";
inline constexpr const char* kAnniversaryNo = "Let me know why not :)";

// The text of the internal-error report.
std::string InternalErrorText(int number, std::string_view description);

// The anniversary question for the `count`th copy.
std::string AnniversaryText(int count);

// The indentation of code pasted behind `cutText`: (code points + 2) / tabsWidth.
// Throws DeliveryError(kErrDivisionByZero) for a width of 0 or below and
// DeliveryError(kErrOverflow) when the result does not fit 16 bits.
std::int16_t MeasureBaseTabs(std::string_view cutText, int tabsWidth);

// "' " in front of every line of `text` (none behind a final line feed).
std::string CommentText(std::string_view text);

// One apostrophe, and one blank behind it, off the first column of every line.
std::string UncommentText(std::string_view text);

// The sound file: `wavName` itself when it is absolute ("X:..." counts as
// absolute everywhere), else in the program's directory; a relative name that
// is not there is taken from `shippedDir` (the install's data folder), which
// holds the sound the program ships.
std::string CopySoundPath(const std::string& programDir, const std::string& wavName,
                          const std::string& shippedDir = "");

// Copy, Comment and Uncomment of the main window, and the copy sound.
// The window springs its REM buttons back up itself; the commands act only on
// a non-zero `value`. Every failure inside a command is reported (internal
// error message) and the command goes on with the next step.
class DeliveryCommands {
 public:
  using DesignSource = std::function<MessageBoxDesign()>;
  using Generator = std::function<std::string(const MessageBoxDesign&, const GeneratorSettings&)>;

  // `generate` defaults to GenerateCode.
  DeliveryCommands(GeneratorSettings& settings, WindowSystem& windows, KeystrokeSender& keys,
                   Clipboard& clipboard, DesktopWatch& watch, SoundPlayer& sound,
                   MessageService& messages,
                   DeliveryHost& host, std::string programDir, DesignSource currentDesign,
                   Generator generate = {});

  void CopyCode();
  void CommentLines(int value);
  void UncommentLines(int value);

  // Plays the copy sound, whatever SoundOnCopy says; never fails visibly.
  void PlayCopySound();

  // Where the shipped sound is looked for when the program's directory has none.
  void SetShippedFilesFolder(std::string folder) { shippedDir_ = std::move(folder); }

  // Beep and the internal-error message.
  void ReportInternalError(int number, const std::string& description);

  // The text of the last generation.
  std::string generatedCode;

 private:
  enum class Direction { Comment, Uncomment };
  void ChangeLines(int value, Direction direction);
  // Runs one step; a failure in it is reported and the caller goes on.
  void Step(const std::function<void()>& step);
  // Direct paste of the code; false when the code is still to be put on the
  // clipboard.
  bool PasteIntoIde();
  // The message when the focus left `ide` while keys went to it: a dialog of
  // the IDE took it, or another window; `tail` follows it.
  std::string FocusLostText(WindowHandle ide, const char* lost, std::string_view tail);
  void Warn(const std::string& text);
  bool CountCopy();  // true when the anniversary came

  GeneratorSettings& settings_;
  WindowSystem& windows_;
  KeystrokeSender& keys_;
  Clipboard& clipboard_;
  DesktopWatch& watch_;
  SoundPlayer& sound_;
  MessageService& messages_;
  DeliveryHost& host_;
  std::string programDir_;
  std::string shippedDir_;
  DesignSource currentDesign_;
  Generator generate_;
  bool mirrorSeen_ = false;  // something mirrored our clipboard at the last exchange
};

}  // namespace alertwell
