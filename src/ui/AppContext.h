#pragma once
#include <functional>
#include <string>

#include "model/GeneratorSettings.h"

namespace alertwell {

class MessageService;
class Clipboard;
struct PlatformServices;

// What the windows of the program share: the settings record, where its files
// are, and the services that reach the outside world (real ones in the
// program, fakes in the tests).
struct AppContext {
  GeneratorSettings settings;
  std::string programDir;  // holds Alertwell.ini, its backup, header.txt, the sound
  std::string dataDir;     // the install's folder of shipped files
  std::string iniPath;
  MessageService* messages = nullptr;
  Clipboard* clipboard = nullptr;
  PlatformServices* platform = nullptr;

  // Set by the main window.
  std::function<void()> playCopySound;                 // the copy sound, unconditionally
  std::function<void(bool on)> setMainWindowTopmost;   // SetTopmost(main window, on); beeps on failure
  std::function<void(bool directPaste)> setCopyCaption;  // "&Paste" or "&Copy"
};

}  // namespace alertwell
