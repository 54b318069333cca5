#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "delivery/Platform.h"
#include "model/GeneratorSettings.h"
#include "model/MessageBoxDesign.h"

namespace alertwell {

class MessageService;

extern const char* const kMsgReadBackNoIde;        // the IDE runs but cannot be activated
extern const char* const kMsgReadBackFocusLost;    // the focus left the IDE during the copy
extern const char* const kMsgReadBackNothingSelected;
extern const char* const kMsgReadBackEmptyClipboard;

// The message for a call that could not be read: `failure` says which part.
std::string ReadBackFailureText(std::string_view failure);

// Read back: takes Visual Basic source from the IDE's selection (direct paste
// on and the IDE running: copied with the IDE's Edit menu, as Comment does)
// or else from the clipboard, reads its MsgBox call and hands the design to
// `loadAsNew`, which makes it the window's new, unsaved design. A call that
// cannot be read is told and nothing changes.
class ReadBackCommand {
 public:
  // Loads the design as a new one; false when the user kept the old design.
  using LoadAsNew = std::function<bool(const MessageBoxDesign&)>;

  ReadBackCommand(const GeneratorSettings& settings, WindowSystem& windows, KeystrokeSender& keys,
                  Clipboard& clipboard, DesktopWatch& watch, MessageService& messages,
                  DeliveryHost& host, LoadAsNew loadAsNew);

  void Run();

 private:
  // The IDE's selection; false (after telling the user) when there is none.
  bool CopyFromIde(WindowHandle target, std::string& text);
  void Warn(const std::string& text);
  void ReportInternalError(int number, const std::string& description);

  const GeneratorSettings& settings_;
  WindowSystem& windows_;
  KeystrokeSender& keys_;
  Clipboard& clipboard_;
  DesktopWatch& watch_;
  MessageService& messages_;
  DeliveryHost& host_;
  LoadAsNew loadAsNew_;
  bool mirrorSeen_ = true;  // something mirrored our clipboard at the last exchange
};

}  // namespace alertwell
