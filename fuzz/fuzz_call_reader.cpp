// Arbitrary text read back: a design or a message, never a crash, a hang or
// unbounded memory. The same bytes also make a design and settings whose
// generated code must read back as that design.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codegen/CallReader.h"
#include "codegen/CodeGenerator.h"
#include "model/TextEncoding.h"

namespace {
struct Reader {
  std::string_view rest;
  int Byte() {
    if (rest.empty()) return 0;
    const int b = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return b;
  }
  std::string Text() {
    const auto wanted = static_cast<std::size_t>(Byte());
    const std::size_t n = std::min(rest.size(), wanted);
    std::string s(rest.substr(0, n));
    rest.remove_prefix(n);
    return s;
  }
};

// What a text box of the designer can hold.
bool Holdable(const std::string& s) {
  return alertwell::IsValidUtf8(s) && s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

constexpr std::array<const char*, 10> kNewlines = {
    "vbLf", "vbCrLf", "vbCr", "vbNewLine", "Chr$(10)", "Chr(13) & Chr(10)", "NL", "", "vbLf & vbLf", "sBreak$"};
constexpr std::array<const char*, 3> kMsg = {"Msg$", "sMsg", "strPrompt"};
constexpr std::array<const char*, 3> kCapt = {"Capt$", "sCapt", "Title"};
constexpr std::array<const char*, 3> kResp = {"Resp%", "Resp", "lAnswer&"};
constexpr std::array<const char*, 3> kLast = {"Beep", "", "DoEvents"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Reader in{bytes};
  const char* newline = kNewlines[static_cast<std::size_t>(in.Byte()) % kNewlines.size()];

  const alertwell::ReadBackResult any = alertwell::ReadMsgBoxCall(bytes, newline);
  if (any.ok()) {
    const alertwell::MessageBoxDesign& d = any.design;
    if (d.buttonSet < 0 || d.buttonSet > 5 || d.defaultButton < 1 || d.defaultButton > 3) std::abort();
    if (d.message.find_first_of("\r\n") != std::string::npos) std::abort();
  } else if (any.failure.empty()) {
    std::abort();
  }

  alertwell::MessageBoxDesign design;
  alertwell::GeneratorSettings settings;
  design.icon = static_cast<alertwell::MessageIcon>(in.Byte() % 5);
  design.buttonSet = in.Byte() % 6;
  design.defaultButton = 1 + in.Byte() % 3;
  design.systemModal = in.Byte() & 1;
  const int flags = in.Byte();
  settings.UseVar = flags & 1;
  settings.UseConst = (flags >> 1) & 1;
  settings.RespIfBlock = (flags >> 2) & 1;
  settings.RespConst = (flags >> 3) & 1;
  settings.Platform = alertwell::ConstantSet{static_cast<std::int16_t>(1 + in.Byte() % 3)};
  settings.BaseTabs = static_cast<std::int16_t>(in.Byte() % 11);
  const int names = in.Byte();
  settings.VarMsg = kMsg[static_cast<std::size_t>(names % 3)];
  settings.VarCapt = kCapt[static_cast<std::size_t>(names / 3 % 3)];
  settings.VarResp = kResp[static_cast<std::size_t>(names / 9 % 3)];
  settings.LastCommand = kLast[static_cast<std::size_t>(names / 27 % 3)];
  settings.VarNL = newline;
  design.caption = in.Text();
  design.message = in.Text();
  if (!Holdable(design.caption) || !Holdable(design.message)) return 0;

  const std::string code = alertwell::GenerateCode(design, settings);
  const alertwell::ReadBackResult back = alertwell::ReadMsgBoxCall(code, settings.VarNL);
  if (!back.ok() || !(back.design == design)) std::abort();
  return 0;
}
