#include "delivery/IdeExchange.h"

#include <utility>

#include "delivery/TypingTimes.h"
#include "delivery/Waiting.h"

namespace alertwell {

namespace {
constexpr const char* kPasteKeys = "%ep";
constexpr const char* kCloseMenuKeys = "{ESC}";
constexpr const char* kOpenEditMenuKeys = "%e";
// Out of the menu and the menu bar: a Win32 menu opened with Alt goes back to
// the menu bar at the first Escape.
constexpr const char* kLeaveMenuKeys = "{ESC}{ESC}";
}  // namespace

// One paste from the first put on the clipboard to its result.
struct IdeExchange::PasteRun {
  WindowHandle target;
  std::string text;
  const LateCopy& late;
  bool lateCopyDue;       // a copy that Copy gave up on may still land
  int attempts = 0;       // Paste keys sent for this text
  int takenAway = 0;      // times another program took our text before Paste
  bool mirrored = false;  // another owner serves our text: its fetches are not seen
  DesktopSignals set;     // when our text went on the clipboard
  DesktopSignals before;  // before the Paste keys
  PasteResult result = PasteResult::NotTaken;
};

IdeExchange::IdeExchange(KeystrokeSender& keys, Clipboard& clipboard, DesktopWatch& watch,
                         WindowSystem& windows, bool mirrorExpected)
    : keys_(keys),
      clipboard_(clipboard),
      watch_(watch),
      windows_(windows),
      mirrorSeen_(mirrorExpected) {}

// A menu whose item was disabled is still open and would swallow the next keys.
void IdeExchange::CloseMenu(WindowHandle target) {
  if (target != 0 && windows_.IsForeground(target)) {
    try {
      keys_.SendKeys(target, kCloseMenuKeys);
    } catch (const TargetLostError&) {
    }
  }
}

std::string IdeExchange::AwaitForeignText(std::uint64_t takenBefore,
                                          std::chrono::milliseconds bound) {
  std::string text;
  // Only a new owner with text counts: a clipboard manager may take the
  // clipboard with our empty text first, and the reader may not yet see
  // the new owner's text when the owner changes, so it looks again.
  WaitUntil(watch_, bound, [&] {
    if (watch_.Signals().clipboardTaken == takenBefore) return false;
    text = clipboard_.Text();
    return !text.empty();
  });
  return text;
}

std::string IdeExchange::Copy(WindowHandle target, std::string_view copyKeys) {
  clipboard_.SetText("");
  const DesktopSignals before = watch_.Signals();
  const KeysOutcome outcome = keys_.SendKeys(target, copyKeys);
  copyUncertain_ = false;
  answered_ = outcome.menuOpened || !before.menusWatched;
  if (!answered_) return {};
  if (outcome.menuLeftOpen) {
    // Copy was disabled: nothing is selected. Or the IDE was slow to close
    // its menu: a copy that still lands is taken when it comes.
    CloseMenu(target);
    copyUncertain_ = true;
    takenAfterCopy_ = watch_.Signals().clipboardTaken;
    return {};
  }
  if (!before.clipboardWatched) {
    std::string text;
    WaitUntil(watch_, typing::kCopyLands, [&] { return !(text = clipboard_.Text()).empty(); });
    return text;
  }
  std::string text;
  if (!outcome.menuOpened) {
    // No menu seen: the keys may still be on their way.
    text = AwaitForeignText(before.clipboardTaken,
                            typing::ScaledToTarget(typing::kCopyLands, outcome.answerTime));
  } else if (windows_.IsWin32Program(target)) {
    text = AwaitWin32Copy(target, before.clipboardTaken);
  } else {
    // Another editor's enabled Copy may copy nothing (no selection): a short
    // quiet tells, as long again as it was slow to open its menu.
    text = AwaitForeignText(before.clipboardTaken,
                            typing::ScaledToTarget(typing::kNothingCopied, outcome.answerTime));
  }
  copyUncertain_ = text.empty();
  takenAfterCopy_ = watch_.Signals().clipboardTaken;
  return text;
}

// A Win32 program's menu ends the same whether Copy was disabled (nothing
// selected) or carried out, and a busy IDE copies long after. It opens its
// Edit menu again only once the copy is done, and Wine's bridge then takes
// the clipboard within milliseconds: so no quiet has to guess while the IDE
// may still be working.
std::string IdeExchange::AwaitWin32Copy(WindowHandle target, std::uint64_t takenBefore) {
  std::string text = AwaitForeignText(takenBefore, typing::kCopyLandsAtOnce);
  if (!text.empty()) return text;
  const KeysOutcome probe = keys_.SendKeys(target, kOpenEditMenuKeys);
  if (!probe.menuOpened) {
    answered_ = false;  // still busy after all that time
    return {};
  }
  text = AwaitForeignText(takenBefore, typing::kBridgeTakesCopy);
  keys_.SendKeys(target, kLeaveMenuKeys);
  return text;
}

bool IdeExchange::TakeLateCopy(PasteRun& run, const std::string& copied) {
  if (!run.lateCopyDue || copied.empty()) return false;
  run.lateCopyDue = false;
  run.text = run.late.remake(copied);
  return true;
}

IdeExchange::PasteResult IdeExchange::Paste(WindowHandle target, std::string text,
                                            const LateCopy& lateCopy) {
  PasteRun run{
      target, std::move(text),      lateCopy, lateCopy.remake && copyUncertain_, 0, 0, false, {},
      {},     PasteResult::NotTaken};
  // The copy given up on may have landed while the text was made.
  if (run.lateCopyDue && watch_.Signals().clipboardTaken != takenAfterCopy_) {
    TakeLateCopy(run, clipboard_.Text());
  }
  PasteStep step = PasteStep::PutText;
  while (step != PasteStep::Done) {
    switch (step) {
      case PasteStep::PutText: step = PutText(run); break;
      case PasteStep::AwaitMirror: step = AwaitMirror(run); break;
      case PasteStep::CheckClipboard: step = CheckClipboard(run); break;
      case PasteStep::SendPaste: step = SendPaste(run); break;
      case PasteStep::AwaitFetch: step = AwaitFetch(run); break;
      case PasteStep::Done: break;
    }
  }
  return run.result;
}

IdeExchange::PasteStep IdeExchange::PutText(PasteRun& run) {
  delivered_ = run.text;
  clipboard_.SetText(run.text);
  run.set = watch_.Signals();
  run.mirrored = false;
  return run.set.clipboardWatched ? PasteStep::AwaitMirror : PasteStep::SendPaste;
}

// Wine's clipboard bridge (and a clipboard manager) ask for the formats of
// our text when we take the clipboard. Wine offers Paste only once it has them.
IdeExchange::PasteStep IdeExchange::AwaitMirror(PasteRun& run) {
  if (!run.set.targetsAskedFirst) return PasteStep::CheckClipboard;
  const bool expectMirror = mirrorSeen_ || windows_.IsWin32Program(run.target);
  const bool asked = WaitUntil(watch_, expectMirror ? typing::kTargetsAsked : typing::kPoll, [&] {
    const DesktopSignals now = watch_.Signals();
    return now.targetsAsked != run.set.targetsAsked || !now.clipboardOurs;
  });
  if (asked) watch_.Wait(typing::kChordSettle);  // it takes our answer in
  mirrorSeen_ = watch_.Signals().targetsAsked != run.set.targetsAsked;
  return PasteStep::CheckClipboard;
}

// Whatever took the clipboard since our text went there: a mirror serving
// our text, the IDE's late copy, or another program.
IdeExchange::PasteStep IdeExchange::CheckClipboard(PasteRun& run) {
  if (watch_.Signals().clipboardOurs) return PasteStep::SendPaste;
  const std::string now = clipboard_.Text();
  if (now == run.text) {
    run.mirrored = true;
    return PasteStep::SendPaste;
  }
  // The IDE's copy landed after all: paste what belongs to it.
  if (TakeLateCopy(run, now)) return PasteStep::PutText;
  if (++run.takenAway > 2) {
    // Someone keeps taking the clipboard: leave our text there once more.
    delivered_ = run.text;
    clipboard_.SetText(run.text);
    run.result = PasteResult::NotTaken;
    return PasteStep::Done;
  }
  return PasteStep::PutText;  // our text was taken away: put it back
}

IdeExchange::PasteStep IdeExchange::SendPaste(PasteRun& run) {
  run.result = PasteResult::TargetLost;
  if (!windows_.IsForeground(run.target)) return PasteStep::Done;
  run.before = watch_.Signals();
  KeysOutcome outcome;
  try {
    outcome = keys_.SendKeys(run.target, kPasteKeys);
  } catch (const TargetLostError&) {
    return PasteStep::Done;
  }
  ++run.attempts;
  run.result = PasteResult::NotTaken;
  if (outcome.menuLeftOpen) {
    // Paste was disabled: the IDE had not yet seen our text. The next try
    // waits for its bridge.
    CloseMenu(run.target);
    mirrorSeen_ = true;
    return run.attempts < 2 ? PasteStep::PutText : PasteStep::Done;
  }
  if (!run.before.clipboardWatched) {
    run.result = PasteResult::Confirmed;  // nothing to tell by
    return PasteStep::Done;
  }
  if (run.mirrored) {
    if (outcome.menuOpened || !run.before.menusWatched) run.result = PasteResult::Confirmed;
    return PasteStep::Done;
  }
  return PasteStep::AwaitFetch;
}

IdeExchange::PasteStep IdeExchange::AwaitFetch(PasteRun& run) {
  WaitUntil(watch_, typing::kPasteFetched, [&] {
    const DesktopSignals now = watch_.Signals();
    return now.textAsked != run.before.textAsked || !now.clipboardOurs;
  });
  const DesktopSignals after = watch_.Signals();
  if (after.textAsked != run.before.textAsked) {
    run.result = PasteResult::Confirmed;
    return PasteStep::Done;
  }
  // The menu closed without a fetch, or never opened: another Paste could
  // paste twice once the IDE catches up, so this one is reported, and the
  // text waits on the clipboard as the report says.
  if (after.clipboardOurs) return PasteStep::Done;
  const std::string now = clipboard_.Text();
  if (!run.late.reselect.empty() && TakeLateCopy(run, now)) {
    // The IDE's late copy took the clipboard before its Paste: it pasted
    // what it had copied over the selection it came from, which leaves the
    // text as it was but no longer selected. Select it again and paste ours.
    try {
      keys_.SendKeys(run.target, run.late.reselect);
    } catch (const TargetLostError&) {
      delivered_ = run.text;
      clipboard_.SetText(run.text);
      run.result = PasteResult::TargetLost;
      return PasteStep::Done;
    }
    run.attempts = 0;
    return PasteStep::PutText;
  }
  delivered_ = run.text;
  clipboard_.SetText(run.text);
  run.result = PasteResult::TakenAway;
  return PasteStep::Done;
}

}  // namespace alertwell
