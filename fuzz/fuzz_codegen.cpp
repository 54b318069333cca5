// Arbitrary designs and settings: the generated text is always whole lines
// ended by CR LF, indented with tabs only, with balanced string literals.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codegen/CodeGenerator.h"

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

bool NoLineBreaks(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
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
  settings.Platform = alertwell::ConstantSet{static_cast<std::int16_t>(in.Byte() % 5 - 1)};
  settings.BaseTabs = static_cast<std::int16_t>(in.Byte() % 14 - 2);
  design.caption = in.Text();
  design.message = in.Text();
  settings.VarNL = in.Text();
  // Read last, so the kept seeds still mean what they meant.
  settings.RespStyle = static_cast<alertwell::ResponseStyle>((flags >> 4) & 1);
  std::uint32_t extra = 0;
  for (int i = 0; i < 4; ++i) extra = extra << 8 | static_cast<std::uint32_t>(in.Byte());
  design.extraFlags = static_cast<std::int32_t>(extra);
  // Text boxes hold single lines; the generator is only promised those.
  if (!NoLineBreaks(design.caption) || !NoLineBreaks(design.message) ||
      !NoLineBreaks(settings.VarNL) || settings.VarNL.find('"') != std::string::npos)
    return 0;

  const std::string code = alertwell::GenerateCode(design, settings);
  if (code.size() < 2 || code.substr(code.size() - 2) != "\r\n") std::abort();
  std::size_t start = 0;
  while (start < code.size()) {
    const std::size_t end = code.find("\r\n", start);
    if (end == std::string::npos) std::abort();
    std::string_view line(code.data() + start, end - start);
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    const std::size_t text = line.find_first_not_of('\t');
    if (text != std::string_view::npos && line[text] == ' ') std::abort();
    start = end + 2;
  }
  // Outside the caption and message (made of user text, quotes doubled) the
  // quote count on the call line is even: literals are closed.
  std::size_t quotes = 0;
  for (char c : code) quotes += c == '"';
  if (quotes % 2 != 0) std::abort();
  return 0;
}
