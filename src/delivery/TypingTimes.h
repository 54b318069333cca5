#pragma once
#include <chrono>

namespace alertwell {

// How long typing into another program waits for each thing it needs. One
// table for every platform: what the IDE needs does not depend on ours.
namespace typing {
using std::chrono::milliseconds;

// The user lets go of a modifier still held from the click (Alt+P on our
// button, say); past this the command stops without sending a key.
inline constexpr milliseconds kModifierRelease{1000};
// Between two chords: the target acts on one (opens its menu, takes the
// keyboard grab) before the next arrives.
inline constexpr milliseconds kChordSettle{20};
// An Alt chord's menu comes up. An IDE still busy with keys typed before the
// click opens it late, so this is long.
inline constexpr milliseconds kMenuOpen{5000};
// After the letter that picks a menu item the menu goes away; one that stays
// up this long stayed because the item was disabled. A target that was slow
// to open its menu (a loaded machine) gets as many times longer to close it.
inline constexpr milliseconds kMenuClose{150};
inline constexpr int kSlowTargetFactor = 4;
inline constexpr milliseconds kSlowTargetCap{2000};
// Where no menu can be seen: how long the target gets per chord.
inline constexpr milliseconds kBlindSettleCap{200};

// Where no menu was seen: the IDE's copy reaches the clipboard within this.
inline constexpr milliseconds kCopyLands{1000};
// A Win32 program copies as its menu closes, and Wine's bridge takes the
// clipboard within a few milliseconds (15 ms seen with every core busy); a
// copy not there by then is looked for once the IDE is known to be done.
inline constexpr milliseconds kCopyLandsAtOnce{25};
// Once the IDE has opened a menu again, its copy is done: the bridge takes
// the clipboard with it within this.
inline constexpr milliseconds kBridgeTakesCopy{40};
// Once the Edit menu of another editor has closed, an empty copy is told from a slow one by
// this quiet (a copy was seen to land within 15 ms of the menu closing, on a
// machine with every core busy).
inline constexpr milliseconds kNothingCopied{120};
// A program that mirrors the clipboard (Wine's bridge, a clipboard manager)
// asks for the formats of our text soon after we took the clipboard.
inline constexpr milliseconds kTargetsAsked{250};
// After Paste the IDE fetches the text.
inline constexpr milliseconds kPasteFetched{1500};
// `floor`, or longer for a target that took `answerTime` to open its menu.
constexpr milliseconds ScaledToTarget(milliseconds floor, milliseconds answerTime) {
  const milliseconds scaled = answerTime * kSlowTargetFactor;
  return scaled < floor ? floor : (scaled > kSlowTargetCap ? kSlowTargetCap : scaled);
}
// How often a wait looks again.
inline constexpr milliseconds kPoll{5};
}  // namespace typing

}  // namespace alertwell
