#include "model/TextFileRead.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/IniFile.h"

namespace alertwell {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// What a path that is no regular file is, for the message.
std::string NotARegularFile(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::directory:
      return ErrnoText(EISDIR);
    case std::filesystem::file_type::fifo:
      return "It is a named pipe, not a regular file.";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return "It is a device, not a regular file.";
    case std::filesystem::file_type::socket:
      return "It is a socket, not a regular file.";
    default:
      return "It is not a regular file.";
  }
}

std::string TooLarge() {
  return "It is larger than " + std::to_string(kMaxTextFileSize >> 20) + " MB.";
}

}  // namespace

ReadResult ReadFileBytes(const std::string& path, std::string& bytes, std::string& why) {
  bytes.clear();
  why.clear();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return ReadResult::kMissing;
  if (error) {
    why = error.message();
    return ReadResult::kFailed;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = NotARegularFile(status.type());
    return ReadResult::kFailed;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > kMaxTextFileSize) {
    why = TooLarge();
    return ReadResult::kFailed;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return ReadResult::kMissing;
    why = ErrnoText(err);
    return ReadResult::kFailed;
  }
  // Read straight into a buffer of the file's size; the loop only runs on
  // when the file grew meanwhile (or the size is not known).
  if (!error) bytes.resize(static_cast<std::size_t>(size));
  std::size_t have = std::fread(bytes.data(), 1, bytes.size(), f);
  bool tooLarge = false;
  if (have == bytes.size()) {
    char buffer[1 << 16];
    for (;;) {
      const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
      bytes.resize(have);
      bytes.append(buffer, got);
      have += got;
      if (have > kMaxTextFileSize) {
        tooLarge = true;
        break;
      }
      if (got < sizeof buffer) break;
    }
  }
  bytes.resize(have);
  const bool failed = tooLarge || std::ferror(f) != 0;
  if (failed) why = tooLarge ? TooLarge() : ErrnoText(errno != 0 ? errno : EIO);
  std::fclose(f);
  if (failed) {
    bytes = std::string();
    return ReadResult::kFailed;
  }
  return ReadResult::kOk;
}

}  // namespace alertwell
