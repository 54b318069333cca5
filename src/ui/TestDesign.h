#pragma once

namespace alertwell {

class MessageService;
struct GeneratorSettings;
struct MessageBoxDesign;

// Shows the design for real: the message with every line-break marker turned
// into CR LF, the design's flags as the box's style, its caption (or "Your app
// name") as the title; the beep first when BeepOnTest is on. The answer is
// not used.
void TestDesign(const MessageBoxDesign& design, const GeneratorSettings& settings,
                MessageService& messages);

}  // namespace alertwell
