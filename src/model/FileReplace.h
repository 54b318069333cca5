#pragma once
#include <span>
#include <string>
#include <string_view>

namespace alertwell {

// Replacing a file as a whole is the one file operation standard C++ cannot
// do safely (flush to disk, keep the owner and access list, a second name as
// backup); each system implements it under src/platform/<system>/.

// Writes `content` over `path` atomically (a temporary file in the same
// folder, flushed, renamed over it), following links to the file they name.
// The new file gets the permissions of `permissionsFrom` when given, else
// those of the file it replaces. A read-only file is refused before anything
// is written; every failure puts the system's short description of it
// ("Permission denied") into `error` (when given). With `backupPath`, the replaced file becomes
// that name just before the new one takes its place (see IniFile::CommitKeepingOld).
//
// The content comes in pieces, written one after another: a settings file's
// text need not be copied together first.
bool WriteReplacing(const std::string& path, std::span<const std::string_view> pieces,
                    const std::string& permissionsFrom, std::string* error,
                    const std::string& backupPath = std::string());

inline bool WriteReplacing(const std::string& path, std::string_view content,
                           const std::string& permissionsFrom, std::string* error,
                           const std::string& backupPath = std::string()) {
  return WriteReplacing(path, std::span<const std::string_view>(&content, 1), permissionsFrom,
                        error, backupPath);
}

}  // namespace alertwell
