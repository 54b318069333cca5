#pragma once
#include <optional>
#include <string>

namespace alertwell {

// `path` with the separator appended unless it already ends with one; an
// empty text gives a lone separator.
std::string AddBackslash(const std::string& path);

// True for a name that stands for itself: "/..." here, "X:..." on Windows
// (defined per system, beside SystemFolders.h).
bool IsAbsolutePath(const std::string& name);

// A file in the program's directory, or `name` itself when it is absolute.
std::string FileInProgramDirectory(const std::string& programDir, const std::string& name);

// The folder that holds Alertwell.ini, its backup, header.txt, the sound and
// the help: `dirOption` when given; else the executable's folder when
// Alertwell.ini is there or the folder is writable (portable use); else
// $XDG_CONFIG_HOME/alertwell (default ~/.config/alertwell). Not created here.
std::string ResolveProgramDirectory(const std::optional<std::string>& dirOption,
                                    const std::string& executableDir);

// Alertwell.ini in the program's directory.
std::string SettingsFilePath(const std::string& programDir);

// Creates the folder (and its parents) when missing; false on failure.
bool EnsureDirectory(const std::string& dir);

// A file the program ships (header.txt, copy.wav, the manual): the program
// directory's copy when it exists, else the install's data folder's.
// True when anything at all is there under that name (a file, a folder, a
// link that leads nowhere).
bool EntryExists(const std::string& path);
std::string FindShippedFile(const std::string& programDir, const std::string& dataDir,
                            const std::string& name);

// The Windows directory: the Wine prefix's drive_c/windows ($WINEPREFIX,
// default ~/.wine), found without regard to case; without a trailing separator.
std::string WindowsDirectory();

// vb.ini in `windowsDir`, its name matched without regard to case; the plain
// name when no such file exists.
std::string VbIniPath(const std::string& windowsDir);

}  // namespace alertwell
