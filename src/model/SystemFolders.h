#pragma once
#include <optional>
#include <string>

namespace alertwell {

// What the path lookups need to ask the operating system; each system
// implements these under src/platform/<system>/.

// The separator the system puts between folders: '/' here, '\' on Windows.
char PathSeparator();

// A character that separates folders in a path: '/' here, '\' or '/' on
// Windows.
bool IsPathSeparator(char c);

// The user's home folder: $HOME or the password database here,
// %USERPROFILE% on Windows; empty when unknown.
std::string HomeDirectory();

// True for a folder the program may create files in.
bool FolderWritable(const std::string& dir);

// The per-user settings folder of the program, not created:
// $XDG_CONFIG_HOME/alertwell (default ~/.config/alertwell) here,
// %APPDATA%\Alertwell on Windows.
std::string PerUserProgramDirectory();

// The system's own Windows folder on Windows; nullopt elsewhere, where the
// Wine prefix's is looked up.
std::optional<std::string> NativeWindowsDirectory();

}  // namespace alertwell
