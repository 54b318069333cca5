#include "delivery/DeliveryCommands.h"

#include <exception>
#include <limits>
#include <new>
#include <utility>

#include "codegen/CodeGenerator.h"
#include "delivery/ActivationMessage.h"
#include "delivery/IdeExchange.h"
#include "delivery/IdeLocator.h"
#include "model/Text.h"
#include "model/MessageService.h"
#include "model/Paths.h"

namespace alertwell {

const char* const kIdeNotActiveOnCopy =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment is NOT running\r\n"
    "2) It's minimized\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const char* const kIdeNotActiveOnComment =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment isn't running\r\n"
    "2) It's minimized\r\n\r\n"
    "Correct the problem and try again.";
const char* const kIdeNotActiveOnUncomment =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment is NOT running\r\n"
    "2) It's minimized\r\n\r\n"
    "Correct the problem and try again.";
const char* const kMsgCopyNotTaken =
    "Visual Basic did not take the pasted code.\r\n\r\n"
    "The line is as it was, its start is selected.\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const char* const kMsgCopyNotTakenAtCaret =
    "Visual Basic did not take the pasted code.\r\n\r\n"
    "The line is as it was.\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const char* const kMsgCopyTakenAway =
    "Visual Basic did not take the pasted code: another program took the clipboard as it "
    "pasted.\r\n\r\n"
    "Check the line.\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const char* const kMsgLinesTakenAway =
    "Visual Basic did not take the changed lines: another program took the clipboard as it "
    "pasted.\r\n\r\n"
    "Check the lines.\r\n\r\n"
    "The changed lines wait you in clipboard.";
const char* const kMsgCopyFocusLost =
    "Another window or a click took the focus while keys went to Visual Basic, so no more "
    "keys were sent to it. "
    "The line is as it was.";
const char* const kMsgLinesFocusLost =
    "Another window or a click took the focus while keys went to Visual Basic, so no more "
    "keys were sent to it. "
    "The lines are as they were.";
const char* const kCodeWaitsLine = "Generated code waits you in clipboard :-)";
const char* const kChangedLinesWaitLine = "The changed lines wait you in clipboard.";
const char* const kMsgLinesNotTaken =
    "Visual Basic did not take the changed lines.\r\n\r\n"
    "The lines are as they were and still selected.\r\n\r\n"
    "The changed lines wait you in clipboard.";
const char* const kMsgCopyNoAnswer =
    "Visual Basic does not answer: its Edit menu did not open.\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const char* const kMsgLinesNoAnswer =
    "Visual Basic does not answer: its Edit menu did not open.\r\n\r\n"
    "Correct the problem and try again.";
const char* const kMsgCopyModifierHeld =
    "A Shift, Ctrl or Alt key is held down, so no key was sent to Visual Basic.\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const char* const kMsgLinesModifierHeld =
    "A Shift, Ctrl or Alt key is held down, so no key was sent to Visual Basic.\r\n\r\n"
    "Release it and try again.";

namespace {
constexpr std::int16_t kCounterLimit = std::numeric_limits<std::int16_t>::max();
}

std::string InternalErrorText(int number, std::string_view description) {
  std::string text =
      "This action raised an internal error. Please check the code pasted to your project.\r\n\r\n"
      "Error number: ";
  text += std::to_string(number);
  text += "\r\nDescription: ";
  text += description;
  return text;
}

std::string AnniversaryText(int count) {
  return "We have a little jubilee here. This was " + std::to_string(count) +
         "th dialog box you copied with me.\nDo you have fun with me?";
}

std::int16_t MeasureBaseTabs(std::string_view cutText, int tabsWidth) {
  if (tabsWidth <= 0) throw DeliveryError(kErrDivisionByZero, "Division by zero");
  const auto length = static_cast<long long>(CountCodePoints(cutText));
  const long long tabs = (length + 2) / tabsWidth;
  if (tabs > kCounterLimit) throw DeliveryError(kErrOverflow, "Overflow");
  return static_cast<std::int16_t>(tabs);
}

std::string CommentText(std::string_view text) {
  std::string result = "' ";
  result.reserve(text.size() + 2);
  for (char c : text) {
    result += c;
    if (c == '\n') result += "' ";
  }
  if (!text.empty() && text.back() == '\n') result.resize(result.size() - 2);
  return result;
}

std::string UncommentText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool lineStart = i == 0 || text[i - 1] == '\n';
    if (c != '\'' || !lineStart) {
      result += c;
    } else if (i + 1 < text.size() && text[i + 1] == ' ') {
      ++i;  // the one blank behind the mark goes with it
    }
  }
  return result;
}

std::string CopySoundPath(const std::string& programDir, const std::string& wavName,
                          const std::string& shippedDir) {
  if (wavName.size() >= 2 && wavName[1] == ':') return wavName;
  return FindShippedFile(programDir, shippedDir, wavName);
}

DeliveryCommands::DeliveryCommands(GeneratorSettings& settings, WindowSystem& windows,
                                   KeystrokeSender& keys, Clipboard& clipboard,
                                   DesktopWatch& watch, SoundPlayer& sound,
                                   MessageService& messages, DeliveryHost& host,
                                   std::string programDir, DesignSource currentDesign,
                                   Generator generate)
    : settings_(settings),
      windows_(windows),
      keys_(keys),
      clipboard_(clipboard),
      watch_(watch),
      sound_(sound),
      messages_(messages),
      host_(host),
      programDir_(std::move(programDir)),
      currentDesign_(std::move(currentDesign)),
      generate_(generate ? std::move(generate) : Generator(&GenerateCode)) {}

void DeliveryCommands::ReportInternalError(int number, const std::string& description) {
  messages_.Beep();
  messages_.Show(InternalErrorText(number, description), MsgStyle::Exclamation, kProgramTitle);
}

void DeliveryCommands::Step(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    try {
      try {
        throw;
      } catch (const DeliveryError& e) {
        ReportInternalError(e.number(), e.what());
      } catch (const std::bad_alloc&) {
        ReportInternalError(kErrOutOfMemory, "Out of memory");
      } catch (const std::exception& e) {
        ReportInternalError(kErrInternal, e.what());
      } catch (...) {
        ReportInternalError(kErrInternal, "Internal error");
      }
    } catch (...) {
      // The report itself failed; there is nobody left to tell.
    }
  }
}

void DeliveryCommands::Warn(const std::string& text) {
  Step([&] {
    messages_.Beep();
    messages_.Show(text, MsgStyle::Exclamation, kProgramTitle);
  });
}

void DeliveryCommands::PlayCopySound() {
  try {
    sound_.PlayAsync(CopySoundPath(programDir_, settings_.WavName, shippedDir_));
  } catch (...) {
    // A missing file or a failed playback goes unnoticed.
  }
}

bool DeliveryCommands::CountCopy() {
  // The counter is 16 bits wide; it stops at its largest value.
  if (settings_.WindowZ < kCounterLimit) ++settings_.WindowZ;
  const int count = settings_.WindowZ;
  if (count != 100 && count != 500) return false;
  Step([&] {
    messages_.Beep();
    const int answer = messages_.Show(AnniversaryText(count), MsgStyle::YesNo, kAnniversaryTitle);
    messages_.Show(answer == IdYes ? kAnniversaryYes : kAnniversaryNo, MsgStyle::OkOnly,
                   kProgramTitle);
  });
  return true;
}

std::string DeliveryCommands::FocusLostText(WindowHandle ide, const char* lost,
                                            std::string_view tail) {
  std::string text;
  Step([&] {
    const WindowHandle dialog = ActiveDialogOf(windows_, ide);
    if (dialog != 0) text = DialogInFrontText(windows_.Title(dialog), tail);
  });
  if (!text.empty()) return text;
  text = lost;
  if (!tail.empty()) {
    text += "\r\n\r\n";
    text += tail;
  }
  return text;
}

bool DeliveryCommands::PasteIntoIde() {
  IdeFocus focus = IdeFocus::NotFound;
  WindowHandle target = 0;
  WindowHandle dialog = 0;
  Step([&] { focus = FocusIde(windows_, host_.MainWindow(), &target, &dialog); });
  // Every warning of a paste says the code waits on the clipboard: it is
  // put there before the warning shows, not after the user closed it.
  auto toClipboard = [&] {
    Step([&] { generatedCode = generate_(currentDesign_(), settings_); });
    Step([&] { clipboard_.SetText(generatedCode); });
  };
  if (focus == IdeFocus::DialogInFront) {
    std::string title;
    Step([&] { title = windows_.Title(dialog); });
    toClipboard();
    Warn(DialogInFrontText(title, kCodeWaitsLine));
    return true;
  }
  if (focus != IdeFocus::Activated) {
    toClipboard();
    Warn(CantActivateText(kIdeNotActiveOnCopy, focus));
    return true;
  }
  Step([&] { host_.ProcessMessages(); });

  IdeExchange ide(keys_, clipboard_, watch_, windows_, mirrorSeen_);
  std::string warning;
  // A held modifier or a lost focus ends the paste; other failures are
  // reported and the paste goes on.
  auto guarded = [&](const std::function<void()>& step) {
    Step([&] {
      try {
        step();
      } catch (const ModifierHeldError&) {
        warning = kMsgCopyModifierHeld;
      } catch (const TargetLostError&) {
        warning = FocusLostText(target, kMsgCopyFocusLost, kCodeWaitsLine);
      }
    });
  };
  std::string measured;  // the line's start the code is made for: Copy selected it
  auto generateFor = [&](const std::string& lineStart) {
    measured = lineStart;
    Step([&] { settings_.BaseTabs = MeasureBaseTabs(lineStart, settings_.TabsWidth); });
    Step([&] { generatedCode = generate_(currentDesign_(), settings_); });
    return generatedCode;
  };

  std::string lineStart;
  guarded([&] { lineStart = ide.Copy(target, kKeysCopyLineStart); });
  if (warning.empty() && !ide.IdeAnswered()) warning = kMsgCopyNoAnswer;
  bool delivered = false;
  if (warning.empty()) {
    const std::string code = generateFor(lineStart);
    guarded([&] {
      delivered = true;  // the code goes onto the clipboard first thing
      switch (ide.Paste(target, code, {generateFor, kKeysSelectLineStart})) {
        case IdeExchange::PasteResult::Confirmed: break;
        case IdeExchange::PasteResult::NotTaken:
          warning = measured.empty() ? kMsgCopyNotTakenAtCaret : kMsgCopyNotTaken;
          break;
        case IdeExchange::PasteResult::TakenAway: warning = kMsgCopyTakenAway; break;
        case IdeExchange::PasteResult::TargetLost:
          warning = FocusLostText(target, kMsgCopyFocusLost, kCodeWaitsLine);
          break;
      }
    });
  }
  mirrorSeen_ = ide.MirrorSeen();
  if (!warning.empty()) {
    if (!delivered) {
      toClipboard();
      delivered = true;
    }
    Warn(warning);
  }
  return delivered;
}

void DeliveryCommands::CopyCode() {
  WatchScope watching(watch_);
  Step([&] { host_.ShowHourglass(); });
  bool delivered = false;
  if (settings_.DirectPaste) delivered = PasteIntoIde();
  if (!delivered) {
    Step([&] { generatedCode = generate_(currentDesign_(), settings_); });
    Step([&] { clipboard_.SetText(generatedCode); });
  }

  if (settings_.SoundOnCopy) PlayCopySound();
  Step([&] { host_.RestorePointer(); });
  if (CountCopy()) return;  // no minimizing after the anniversary
  if (settings_.MinOnCopy) Step([&] { host_.MinimizeMainWindow(); });
}

void DeliveryCommands::CommentLines(int value) { ChangeLines(value, Direction::Comment); }
void DeliveryCommands::UncommentLines(int value) { ChangeLines(value, Direction::Uncomment); }

void DeliveryCommands::ChangeLines(int value, Direction direction) {
  if (value == 0) return;
  WatchScope watching(watch_);
  const char* noIde = direction == Direction::Comment ? kIdeNotActiveOnComment : kIdeNotActiveOnUncomment;

  Step([&] { clipboard_.SetText(""); });
  IdeFocus focus = IdeFocus::NotFound;
  WindowHandle target = 0;
  WindowHandle dialog = 0;
  Step([&] { focus = FocusIde(windows_, host_.MainWindow(), &target, &dialog); });
  if (focus == IdeFocus::DialogInFront) {
    std::string title;
    Step([&] { title = windows_.Title(dialog); });
    Warn(DialogInFrontText(title));
    return;
  }
  if (focus != IdeFocus::Activated) {
    Warn(CantActivateText(noIde, focus));
    return;
  }
  Step([&] { host_.ShowHourglass(); });
  Step([&] { host_.ProcessMessages(); });

  IdeExchange ide(keys_, clipboard_, watch_, windows_, mirrorSeen_);
  std::string warning;
  bool changedOnClipboard = false;
  Step([&] {
    try {
      const std::string selection = ide.Copy(target, kKeysCopy);
      if (!ide.IdeAnswered()) {
        warning = kMsgLinesNoAnswer;
        return;
      }
      if (selection.empty()) {
        Step([&] { messages_.Beep(); });
        return;
      }
      std::string lines;
      Step([&] {
        lines = direction == Direction::Comment ? CommentText(selection) : UncommentText(selection);
      });
      if (settings_.SoundOnCopy) PlayCopySound();
      changedOnClipboard = true;
      switch (ide.Paste(target, lines)) {
        case IdeExchange::PasteResult::Confirmed: break;
        case IdeExchange::PasteResult::NotTaken: warning = kMsgLinesNotTaken; break;
        case IdeExchange::PasteResult::TakenAway: warning = kMsgLinesTakenAway; break;
        case IdeExchange::PasteResult::TargetLost:
          warning = FocusLostText(target, kMsgLinesFocusLost, kChangedLinesWaitLine);
          break;
      }
    } catch (const ModifierHeldError&) {
      warning = kMsgLinesModifierHeld;
    } catch (const TargetLostError&) {
      warning = FocusLostText(target, kMsgLinesFocusLost,
                              changedOnClipboard ? kChangedLinesWaitLine : "");
    }
  });
  mirrorSeen_ = ide.MirrorSeen();
  Step([&] { host_.RestorePointer(); });
  if (!warning.empty()) Warn(warning);
}

}  // namespace alertwell
