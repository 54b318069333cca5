#include "ui/TestDesign.h"

#include "model/GeneratorSettings.h"
#include "model/MessageBoxDesign.h"
#include "model/MessageService.h"

namespace alertwell {

void TestDesign(const MessageBoxDesign& design, const GeneratorSettings& settings,
                MessageService& messages) {
  const ButtonFlags flags = BuildButtonFlags(design);
  const std::string prompt = MakeTestPrompt(design.message);
  if (settings.BeepOnTest != 0) messages.Beep();
  messages.Show(prompt, flags.value, TestBoxTitle(design));
}

}  // namespace alertwell
