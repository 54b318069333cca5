#pragma once
#include <string>

namespace alertwell {

enum class ReadResult { kOk, kMissing, kFailed };

// Reads the whole file at `path` into `bytes`; a file larger than
// kMaxTextFileSize is refused.
// Only regular files are opened: opening a named pipe would wait for a
// writer that never comes, and a device may never end. The type is looked
// at first (through links); `why` tells a failure.
ReadResult ReadFileBytes(const std::string& path, std::string& bytes, std::string& why);

}  // namespace alertwell
