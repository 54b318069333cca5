#include "delivery/IdeExchange.h"

#include <utility>

#include "delivery/TypingTimes.h"

namespace alertwell {

namespace {
constexpr const char* kPasteKeys = "%ep";
constexpr const char* kCloseMenuKeys = "{ESC}";
}  // namespace

IdeExchange::IdeExchange(KeystrokeSender& keys, Clipboard& clipboard, DesktopWatch& watch,
                         WindowSystem& windows, bool* mirrorSeen)
    : keys_(keys), clipboard_(clipboard), watch_(watch), windows_(windows), mirrorSeen_(mirrorSeen) {}

template <typename Pred>
bool IdeExchange::WaitUntil(std::chrono::milliseconds bound, Pred done) {
  const auto deadline = watch_.Now() + bound;
  while (!done()) {
    if (watch_.Now() >= deadline) return false;
    watch_.Wait(typing::kPoll);
  }
  return true;
}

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
  WaitUntil(bound, [&] {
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
    WaitUntil(typing::kCopyLands, [&] { return !(text = clipboard_.Text()).empty(); });
    return text;
  }
  // An enabled Copy may copy nothing (no selection): a short quiet tells, as
  // long again as the IDE was slow to open its menu. A Win32 program copies
  // as it closes the menu and Wine's bridge takes the clipboard within a few
  // milliseconds, even on a loaded machine. With no menu seen the keys may
  // still be on their way. A copy that lands later is still taken.
  const bool copyComes = !outcome.menuOpened;
  const auto bound =
      typing::ScaledToTarget(copyComes ? typing::kCopyLands : typing::kNothingCopied,
                             outcome.answerTime);
  std::string text = AwaitForeignText(before.clipboardTaken, bound);
  copyUncertain_ = text.empty();
  takenAfterCopy_ = watch_.Signals().clipboardTaken;
  return text;
}

IdeExchange::PasteResult IdeExchange::Paste(WindowHandle target, std::string text,
                                            const LateCopy& lateCopy) {
  // Only a copy that was given up on may still land.
  bool lateCopySeen = !lateCopy || !copyUncertain_;
  if (!lateCopySeen && watch_.Signals().clipboardTaken != takenAfterCopy_) {
    // It landed while the code was being made.
    const std::string now = clipboard_.Text();
    if (!now.empty()) {
      lateCopySeen = true;
      text = lateCopy(now);
    }
  }
  int takenAway = 0;
  for (int attempt = 0; attempt < 2;) {
    delivered_ = text;
    clipboard_.SetText(text);
    const DesktopSignals set = watch_.Signals();
    bool mirrored = false;  // another owner serves our text: its fetches are not seen
    if (set.clipboardWatched) {
      // Wine's clipboard bridge (and a clipboard manager) ask for the formats
      // of our text when we take the clipboard. Wine offers Paste only once it
      // has them.
      const bool expectMirror =
          mirrorSeen_ == nullptr || *mirrorSeen_ || windows_.IsWin32Program(target);
      const bool asked = WaitUntil(expectMirror ? typing::kTargetsAsked : typing::kPoll, [&] {
        const DesktopSignals now = watch_.Signals();
        return now.targetsAsked != set.targetsAsked || !now.clipboardOurs;
      });
      if (asked) watch_.Wait(typing::kChordSettle);  // it takes our answer in
      if (mirrorSeen_ != nullptr) *mirrorSeen_ = watch_.Signals().targetsAsked != set.targetsAsked;
      if (!watch_.Signals().clipboardOurs) {
        const std::string now = clipboard_.Text();
        if (now != text) {
          if (!lateCopySeen && !now.empty()) {
            // The IDE's copy landed after all: paste what belongs to it.
            lateCopySeen = true;
            text = lateCopy(now);
          } else if (++takenAway > 2) {
            // Someone keeps taking the clipboard: leave our text there once more.
            delivered_ = text;
            clipboard_.SetText(text);
            return PasteResult::NotTaken;
          }
          continue;  // our text was taken away: put it back
        }
        mirrored = true;
      }
    }

    if (!windows_.IsForeground(target)) return PasteResult::TargetLost;
    const DesktopSignals before = watch_.Signals();
    KeysOutcome outcome;
    try {
      outcome = keys_.SendKeys(target, kPasteKeys);
    } catch (const TargetLostError&) {
      return PasteResult::TargetLost;
    }
    ++attempt;
    if (outcome.menuLeftOpen) {
      // Paste was disabled: the IDE had not yet seen our text. The next try
      // waits for its bridge.
      CloseMenu(target);
      if (mirrorSeen_ != nullptr) *mirrorSeen_ = true;
      continue;
    }
    if (!before.clipboardWatched) return PasteResult::Confirmed;  // nothing to tell by
    if (mirrored) {
      if (outcome.menuOpened || !before.menusWatched) return PasteResult::Confirmed;
      return PasteResult::NotTaken;
    }
    WaitUntil(typing::kPasteFetched, [&] {
      const DesktopSignals now = watch_.Signals();
      return now.textAsked != before.textAsked || !now.clipboardOurs;
    });
    if (watch_.Signals().textAsked != before.textAsked) return PasteResult::Confirmed;
    // The menu closed without a fetch, never opened, or another program took
    // the clipboard first: another Paste could paste twice once the IDE
    // catches up, so this one is reported, and the code waits on the
    // clipboard as the report says.
    if (!watch_.Signals().clipboardOurs) clipboard_.SetText(text);
    return PasteResult::NotTaken;
  }
  return PasteResult::NotTaken;
}

}  // namespace alertwell
