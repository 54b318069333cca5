#include "delivery/DeliveryCommands.h"

#include <exception>
#include <limits>
#include <new>
#include <utility>

#include "codegen/CodeGenerator.h"
#include "delivery/IdeLocator.h"
#include "delivery/Utf8.h"
#include "model/MessageService.h"
#include "model/Paths.h"

namespace alertwell {

const char* const kMsgCopyNoIde =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment is NOT running\r\n"
    "2) It's minimized\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const char* const kMsgCommentNoIde =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment isn't running\r\n"
    "2) It's minimized\r\n\r\n"
    "Correct the problem and try again.";
const char* const kMsgUncommentNoIde =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment is NOT running\r\n"
    "2) It's minimized\r\n\r\n"
    "Correct the problem and try again.";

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
                                   KeystrokeSender& keys, Clipboard& clipboard, SoundPlayer& sound,
                                   MessageService& messages, DeliveryHost& host,
                                   std::string programDir, DesignSource currentDesign,
                                   Generator generate)
    : settings_(settings),
      windows_(windows),
      keys_(keys),
      clipboard_(clipboard),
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

bool DeliveryCommands::SendTo(WindowHandle target, std::string_view keys) {
  if (target == 0) return false;
  try {
    keys_.SendKeys(target, keys);
  } catch (const TargetLostError&) {
    return false;
  }
  return true;
}

// Cut or Copy with nothing selected leaves the Edit menu open.
void DeliveryCommands::CloseMenuIfStillActive(WindowHandle target) {
  if (target != 0 && windows_.IsForeground(target)) SendTo(target, kKeysCloseMenu);
}

void DeliveryCommands::Warn(const char* text) {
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

void DeliveryCommands::CopyCode() {
  auto generate = [&] { generatedCode = generate_(currentDesign_(), settings_); };
  Step([&] { host_.ShowHourglass(); });

  bool toClipboard = true;
  if (settings_.DirectPaste) {
    bool active = false;
    WindowHandle target = 0;
    Step([&] { active = SetFocusToVB(windows_, host_.MainWindow(), &target); });
    bool lost = !active;
    if (active) {
      Step([&] { clipboard_.SetText(""); });
      Step([&] { host_.ProcessMessages(); });
      Step([&] { lost = !SendTo(target, kKeysCutLineStart); });
    }
    if (!lost) {
      std::string cut;
      // Our code may go onto the clipboard only once the IDE's cut has landed,
      // or the late cut would take the clipboard back.
      Step([&] { cut = clipboard_.WaitForForeignText(kForeignTextWait); });
      if (cut.empty()) Step([&] { CloseMenuIfStillActive(target); });
      Step([&] { settings_.BaseTabs = MeasureBaseTabs(cut, settings_.TabsWidth); });
      Step(generate);
      Step([&] { clipboard_.SetText(generatedCode); });
      bool pasted = false;
      Step([&] { pasted = SendTo(target, kKeysPaste); lost = !pasted; });
      toClipboard = false;  // the code is on the clipboard whether or not the paste arrived
    }
    if (lost) Warn(kMsgCopyNoIde);
  }
  if (toClipboard) {
    Step(generate);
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
  const char* noIde = direction == Direction::Comment ? kMsgCommentNoIde : kMsgUncommentNoIde;
  auto giveUp = [&] {
    Step([&] { host_.RestorePointer(); });
    Warn(noIde);
  };

  Step([&] { clipboard_.SetText(""); });
  bool active = false;
  WindowHandle target = 0;
  Step([&] { active = SetFocusToVB(windows_, host_.MainWindow(), &target); });
  if (!active) {
    Warn(noIde);
    return;
  }
  Step([&] { host_.ShowHourglass(); });
  Step([&] { host_.ProcessMessages(); });
  bool sent = true;
  Step([&] { sent = SendTo(target, kKeysCopy); });
  if (!sent) return giveUp();
  std::string selection;
  Step([&] { selection = clipboard_.WaitForForeignText(kForeignTextWait); });

  if (selection.empty()) {
    Step([&] { CloseMenuIfStillActive(target); });
    Step([&] { messages_.Beep(); });
  } else {
    std::string lines;
    Step([&] {
      lines = direction == Direction::Comment ? CommentText(selection) : UncommentText(selection);
    });
    Step([&] { clipboard_.SetText(lines); });
    if (settings_.SoundOnCopy) PlayCopySound();
    Step([&] { sent = SendTo(target, kKeysPaste); });
    if (!sent) return giveUp();
  }
  Step([&] { host_.RestorePointer(); });
}

}  // namespace alertwell
