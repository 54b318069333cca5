#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "delivery/Platform.h"

namespace alertwell {

// Moves text between us and the IDE through the clipboard, by the IDE's own
// Copy and Paste, and tells what really happened: a copy is taken as landed
// only when the IDE became the clipboard's owner, a paste as done only when
// the IDE fetched our text. Where the platform tells nothing of the
// clipboard, it falls back to watching the clipboard's text. One exchange
// serves one command; what the command learns of the desktop for the next
// one (MirrorSeen) it keeps itself.
class IdeExchange {
 public:
  // `mirrorExpected`: something mirrored our clipboard at the last exchange
  // (Wine's bridge asks for the formats at once); without one the wait for
  // it is skipped.
  IdeExchange(KeystrokeSender& keys, Clipboard& clipboard, DesktopWatch& watch,
              WindowSystem& windows, bool mirrorExpected);

  // Empties the clipboard (so that it is ours), sends `copyKeys`, which make
  // the IDE copy, and returns what it copied: empty when it copied nothing.
  // Throws what the sender throws.
  std::string Copy(WindowHandle target, std::string_view copyKeys);

  enum class PasteResult {
    Confirmed,   // the IDE fetched the text (or the platform cannot tell)
    NotTaken,    // Paste did not take the text, also on a second try: the
                 // IDE's text is as it was
    TakenAway,   // another program took the clipboard as the IDE pasted:
                 // what the IDE pasted, if anything, is not known
    TargetLost,  // the IDE was no longer the active window
  };
  // What Paste does with a copy that lands after Copy gave up on it: `remake`
  // gets the copied text and returns the text to paste instead; `reselect`
  // selects again what the copy had selected, should the IDE have pasted
  // its own copy over it.
  struct LateCopy {
    std::function<std::string(const std::string& copied)> remake;
    std::string_view reselect;
  };

  // Puts `text` on the clipboard and has the IDE paste it, once more when
  // the first Paste demonstrably did nothing. The text stays on the
  // clipboard whatever the result. Throws ModifierHeldError as the sender does.
  PasteResult Paste(WindowHandle target, std::string text, const LateCopy& lateCopy = {});

  // False when the last Copy's keys opened no menu although menus can be
  // seen: the IDE does not answer, and more keys would only queue up in it.
  bool IdeAnswered() const { return answered_; }

  // Whether something mirrored our clipboard: for the next exchange.
  bool MirrorSeen() const { return mirrorSeen_; }

  // The text last put on the clipboard by Paste.
  const std::string& Delivered() const { return delivered_; }

 private:
  // The steps of a paste, in their usual order; each returns the next.
  enum class PasteStep { PutText, AwaitMirror, CheckClipboard, SendPaste, AwaitFetch, Done };
  struct PasteRun;
  PasteStep PutText(PasteRun& run);
  PasteStep AwaitMirror(PasteRun& run);
  PasteStep CheckClipboard(PasteRun& run);
  PasteStep SendPaste(PasteRun& run);
  PasteStep AwaitFetch(PasteRun& run);
  // Takes a copy that landed late, when one is still due: true when `copied`
  // was it and the run's text is remade from it.
  bool TakeLateCopy(PasteRun& run, const std::string& copied);

  // What a Win32 program copied, once it is known to be done with Copy.
  std::string AwaitWin32Copy(WindowHandle target, std::uint64_t takenBefore);
  void CloseMenu(WindowHandle target);
  // Waits for the clipboard to change owner and returns the new text, or
  // the empty text when nothing came within `bound`.
  std::string AwaitForeignText(std::uint64_t takenBefore, std::chrono::milliseconds bound);

  KeystrokeSender& keys_;
  Clipboard& clipboard_;
  DesktopWatch& watch_;
  WindowSystem& windows_;
  bool mirrorSeen_;
  std::string delivered_;
  bool copyUncertain_ = false;        // Copy gave up waiting: its copy may still land
  std::uint64_t takenAfterCopy_ = 0;  // owner changes seen when Copy ended
  bool answered_ = true;              // the last Copy's keys opened a menu
};

}  // namespace alertwell
