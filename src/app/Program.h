#pragma once
#include <functional>

namespace alertwell {

struct AppContext;
class MainWindow;
class MessageService;

// What a test build of the program puts in place of the real thing; the
// shipped program passes none.
struct ProgramHooks {
  MessageService* messages = nullptr;  // in place of the real message boxes
  std::function<void(AppContext&, MainWindow&)> shown;  // once the window is up
};

// The whole program; returns its exit status.
int RunProgram(int argc, char** argv, const ProgramHooks& hooks);

}  // namespace alertwell
