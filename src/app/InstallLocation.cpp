// The install location: the program's folder and its shipped files.
#include "app/InstallLocation.h"

#include <filesystem>
#include <system_error>

#include "platform/ProcessSetup.h"

#ifndef ALERTWELL_DATA_DIR
#define ALERTWELL_DATA_DIR ""
#endif
#ifndef ALERTWELL_BUILD_DATA_DIR
#define ALERTWELL_BUILD_DATA_DIR ""
#endif
#ifndef ALERTWELL_INSTALL_BIN_DIR
#define ALERTWELL_INSTALL_BIN_DIR ""
#endif
#ifndef ALERTWELL_DATA_BESIDE_PROGRAM
#define ALERTWELL_DATA_BESIDE_PROGRAM 0
#endif

namespace alertwell {

std::string ExecutableDir(const char* argv0) { return ExecutableDirectory(argv0); }

std::string DataDir(const std::string& exeDir) {
  std::error_code error;
  // Beside the binary first, then the build's own folder: a program in its
  // build tree uses its own files even where a package is installed.
  for (const std::string& candidate :
       {(std::filesystem::path(exeDir) / ".." / "share" / "alertwell").lexically_normal().string(),
        std::string(ALERTWELL_BUILD_DATA_DIR), std::string(ALERTWELL_DATA_DIR)}) {
    if (!candidate.empty() && std::filesystem::is_directory(candidate, error)) return candidate;
  }
  // The Windows layout: one folder, the program and what it ships.
  if (ALERTWELL_DATA_BESIDE_PROGRAM) return exeDir;
  return (std::filesystem::path(exeDir) / ".." / "share" / "alertwell").lexically_normal().string();
}

bool IsInstalledBinary(const std::string& exeDir) {
  std::error_code error;
  const std::string installed = ALERTWELL_INSTALL_BIN_DIR;
  if (!installed.empty() && std::filesystem::equivalent(exeDir, installed, error)) return true;
  // Any other prefix the program was installed to (cmake --install with
  // --prefix ~/.local, or a moved /opt folder): the binary in PREFIX/bin with
  // the shipped files in PREFIX/share/alertwell. Its bin folder is shared with
  // other programs and the settings belong in the configuration folder;
  // only a settings file that an earlier version left there keeps being
  // used, so that its templates are not lost from view.
  const std::filesystem::path dir = std::filesystem::path(exeDir).lexically_normal();
  const std::filesystem::path name =
      dir.has_filename() ? dir.filename() : dir.parent_path().filename();
  return name == "bin" &&
         std::filesystem::is_directory(dir / ".." / "share" / "alertwell", error) &&
         !std::filesystem::exists(dir / "Alertwell.ini", error);
}

}  // namespace alertwell
