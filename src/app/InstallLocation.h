#pragma once
#include <string>

namespace alertwell {

// Where the program is installed: the folder of its file (argv[0] when the
// system cannot tell).
std::string ExecutableDir(const char* argv0);

// The install's folder of shipped files: the configured one, else the one
// beside a relocated install, else the build tree's.
std::string DataDir(const std::string& exeDir);

// The installed program keeps its settings in the configuration folder even
// when it could write beside itself (run by root, or installed for one user
// under ~/.local): a file there belongs to no package and would stay behind
// when the package is removed. Installed means the configured bin folder, or
// any PREFIX/bin beside a PREFIX/share/alertwell that holds no Alertwell.ini
// of an earlier version.
bool IsInstalledBinary(const std::string& exeDir);

}  // namespace alertwell
