#include "delivery/ReadBackCommand.h"

#include <exception>
#include <new>
#include <utility>

#include "codegen/CallReader.h"
#include "delivery/ActivationMessage.h"
#include "delivery/DeliveryCommands.h"
#include "delivery/IdeExchange.h"
#include "delivery/IdeLocator.h"
#include "model/MessageService.h"

namespace alertwell {

const char* const kMsgReadBackNoIde =
    "Can't activate Visual Basic to read the MsgBox call selected there.\r\n\r\n"
    "Restore Visual Basic and try again.";
const char* const kMsgReadBackFocusLost =
    "Another window or a click took the focus while keys went to Visual Basic, so no more "
    "keys were sent to it.\r\n\r\n"
    "The design is as it was.";
const char* const kMsgReadBackNothingSelected =
    "Nothing is selected in Visual Basic.\r\n\r\n"
    "Select the MsgBox call, with the lines that set its variables, and try again.";
const char* const kMsgReadBackEmptyClipboard =
    "The clipboard holds no text to read back.\r\n\r\n"
    "Copy the MsgBox call, with the lines that set its variables, and try again.";

std::string ReadBackFailureText(std::string_view failure) {
  return "Can't read this MsgBox call back into the designer:\r\n\r\n" + std::string(failure) +
         "\r\n\r\nThe design is as it was.";
}

ReadBackCommand::ReadBackCommand(const GeneratorSettings& settings, WindowSystem& windows,
                                 KeystrokeSender& keys, Clipboard& clipboard, DesktopWatch& watch,
                                 MessageService& messages, DeliveryHost& host, LoadAsNew loadAsNew)
    : settings_(settings),
      windows_(windows),
      keys_(keys),
      clipboard_(clipboard),
      watch_(watch),
      messages_(messages),
      host_(host),
      loadAsNew_(std::move(loadAsNew)) {}

void ReadBackCommand::Warn(const std::string& text) {
  messages_.Beep();
  messages_.Show(text, MsgStyle::Exclamation, kProgramTitle);
}

void ReadBackCommand::ReportInternalError(int number, const std::string& description) {
  try {
    Warn(InternalErrorText(number, description));
  } catch (...) {
    // The report itself failed; there is nobody left to tell.
  }
}

bool ReadBackCommand::CopyFromIde(WindowHandle target, std::string& text) {
  // The clipboard keeps what it held when nothing comes from the IDE.
  const std::string before = clipboard_.Text();
  IdeExchange ide(keys_, clipboard_, watch_, windows_, mirrorSeen_);
  std::string warning;
  struct Pointer {
    DeliveryHost& host;
    ~Pointer() {
      try {
        host.RestorePointer();
      } catch (...) {
      }
    }
  } pointer{host_};
  host_.ShowHourglass();
  host_.ProcessMessages();
  try {
    text = ide.Copy(target, kKeysCopy);
    if (!ide.IdeAnswered()) {
      warning = kMsgLinesNoAnswer;
    } else if (text.empty()) {
      warning = kMsgReadBackNothingSelected;
    }
  } catch (const ModifierHeldError&) {
    warning = kMsgLinesModifierHeld;
  } catch (const TargetLostError&) {
    const WindowHandle dialog = ActiveDialogOf(windows_, target);
    warning = dialog != 0 ? DialogInFrontText(windows_.Title(dialog)) : kMsgReadBackFocusLost;
  }
  mirrorSeen_ = ide.MirrorSeen();
  if (warning.empty()) return true;
  text.clear();
  if (!before.empty()) clipboard_.SetText(before);
  Warn(warning);
  return false;
}

void ReadBackCommand::Run() {
  try {
    WatchScope watching(watch_);
    std::string text;
    bool fromIde = false;
    if (settings_.DirectPaste != 0) {
      WindowHandle target = 0;
      WindowHandle dialog = 0;
      const IdeFocus focus = FocusIde(windows_, host_.MainWindow(), &target, &dialog);
      if (focus == IdeFocus::DialogInFront) {
        Warn(DialogInFrontText(windows_.Title(dialog)));
        return;
      }
      if (focus == IdeFocus::Activated) {
        if (!CopyFromIde(target, text)) return;
        fromIde = true;
        // The design comes into our window: it goes to the front again.
        windows_.SetForeground(host_.MainWindow());
      } else if (focus != IdeFocus::NotFound) {
        Warn(CantActivateText(kMsgReadBackNoIde, focus));
        return;
      }
    }
    if (!fromIde) {
      text = clipboard_.Text();
      if (text.empty()) {
        Warn(kMsgReadBackEmptyClipboard);
        return;
      }
    }
    const ReadBackResult read = ReadMsgBoxCall(text, settings_.VarNL);
    if (!read.ok()) {
      Warn(ReadBackFailureText(read.failure));
      return;
    }
    loadAsNew_(read.design);
  } catch (const DeliveryError& e) {
    ReportInternalError(e.number(), e.what());
  } catch (const std::bad_alloc&) {
    ReportInternalError(kErrOutOfMemory, "Out of memory");
  } catch (const std::exception& e) {
    ReportInternalError(kErrInternal, e.what());
  } catch (...) {
    ReportInternalError(kErrInternal, "Internal error");
  }
}

}  // namespace alertwell
