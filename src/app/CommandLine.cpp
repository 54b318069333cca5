// The command line: --dir, --generate, --help, --version, and -- ending them.
#include "app/CommandLine.h"

#include <cstdio>
#include <string_view>

namespace alertwell {

const char* const kUsage =
    "Usage: alertwell [OPTION]...\n"
    "Design a message box, test it, and generate the Visual Basic code for it.\n"
    "\n"
    "Options:\n"
    "  --dir DIR        keep Alertwell.ini, its backup, header.txt and the sound in DIR\n"
    "  --generate NAME  print the code of the saved template NAME and exit\n"
    "                   (needs no display)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "  --               end the options\n"
    "\n"
    "Whenever an X display can be opened (DISPLAY, XWayland on a Wayland desktop),\n"
    "the program runs on it, whatever QT_QPA_PLATFORM says: the Visual Basic IDE\n"
    "under Wine is an X program. Qt's own options such as -platform are not taken.\n"
    "Without an X display, direct paste leaves the code on the clipboard.\n";

namespace {

// Exit status 2 with a message for anything the program does not know.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "alertwell: %s\nTry 'alertwell --help' for more information.\n",
               message.c_str());
  return 2;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded) return UsageError("unexpected argument '" + std::string(arg) + "'");
    if (arg == "--") {  // the usual end of the options; no arguments follow here
      optionsEnded = true;
      continue;
    }
    auto value = [&](std::string_view name, std::optional<std::string>& into) -> std::optional<int> {
      const std::string prefix = std::string(name) + "=";
      if (arg == name) {
        if (i + 1 >= argc) return UsageError("option '" + std::string(name) + "' needs a value");
        into = argv[++i];
      } else {
        into = std::string(arg.substr(prefix.size()));
      }
      if (into->empty()) return UsageError("option '" + std::string(name) + "' needs a value");
      return std::nullopt;
    };
    auto is = [&](std::string_view name) {
      return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                             arg[name.size()] == '=');
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (is("--dir")) {
      if (auto status = value("--dir", options.dir)) return status;
    } else if (is("--generate")) {
      if (auto status = value("--generate", options.generate)) return status;
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else {
      return UsageError("unexpected argument '" + std::string(arg) + "'");
    }
  }
  return std::nullopt;
}

}  // namespace alertwell
