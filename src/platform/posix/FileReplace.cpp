// Replacing a file on POSIX systems: mkstemp, fsync, rename, the owner,
// mode and access list kept, the old file kept as a hard link.
#include "model/FileReplace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include "model/IniFile.h"
#include "platform/posix/AccessControlList.h"

namespace alertwell {

namespace {

std::string ParentFolder(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);
  return path.substr(0, cut);
}

std::string BaseName(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

std::string ErrnoText(int err) { return std::strerror(err); }

}  // namespace

namespace {

// Writes the bytes [from, to) of the pieces, taken as one text, gathering
// the pieces into as few calls as the system allows.
bool WriteRange(int fd, std::span<const std::string_view> pieces, std::size_t from,
                std::size_t to, int& err) {
  std::vector<iovec> parts;
  std::size_t at = 0;
  for (const std::string_view piece : pieces) {
    const std::size_t begin = std::max(from, at);
    const std::size_t end = std::min(to, at + piece.size());
    if (begin < end) {
      parts.push_back(iovec{const_cast<char*>(piece.data()) + (begin - at), end - begin});
    }
    at += piece.size();
  }
  static const std::size_t most = [] {
    const long limit = ::sysconf(_SC_IOV_MAX);
    return limit > 0 ? static_cast<std::size_t>(std::min(limit, 1024L)) : std::size_t{16};
  }();
  for (std::size_t next = 0; next < parts.size();) {
    const auto count = static_cast<int>(std::min(parts.size() - next, most));
    ssize_t n = ::writev(fd, parts.data() + next, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    // What a short write left over is written by the next call.
    while (n > 0) {
      iovec& part = parts[next];
      const std::size_t taken = std::min(static_cast<std::size_t>(n), part.iov_len);
      part.iov_base = static_cast<char*>(part.iov_base) + taken;
      part.iov_len -= taken;
      n -= static_cast<ssize_t>(taken);
      if (part.iov_len == 0) ++next;
    }
  }
  return true;
}

// A save that was killed leaves its temporary copy behind; the next save of
// the same file clears such leftovers (only one copy of the program writes
// its folder, so no other save can be under way). `otherBase`, when given,
// names a second file of the same folder (the backup): one pass serves both.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base,
                            const std::string& otherBase = std::string()) {
  const std::string prefix = "." + base + ".";
  const std::string otherPrefix = otherBase.empty() ? std::string() : "." + otherBase + ".";
  const auto isTemporary = [](const std::string& name, const std::string& start) {
    return !start.empty() && name.size() == start.size() + 6 &&
           name.compare(0, start.size(), start) == 0;
  };
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if ((isTemporary(name, prefix) || isTemporary(name, otherPrefix)) &&
        it->is_regular_file(error)) {
      std::filesystem::remove(it->path(), error);
    }
  }
}

std::atomic<long> g_slowSaveMs{0};

long TestSlowSaveMs() { return g_slowSaveMs.load(); }

void TestSlowSavePause() {
  const long ms = TestSlowSaveMs();
  if (ms <= 0) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Hands the bytes [from, to) of the file to the disk now, without waiting:
// they are on their way while the rest is still copied, and the flush at
// the end has less left to wait for.
void StartWriteback(int fd, std::size_t from, std::size_t to) {
#ifdef __linux__
  ::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(to - from),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)from;
  (void)to;
#endif
}

// Writes [from, to) a slice at a time, each slice sent to the disk as soon
// as it is written.
bool WriteSlices(int fd, std::span<const std::string_view> pieces, std::size_t from,
                 std::size_t to, int& err) {
  constexpr std::size_t kSlice = std::size_t{512} << 10;
  for (std::size_t at = from; at < to;) {
    const std::size_t end = to - at > kSlice + kSlice / 2 ? at + kSlice : to;
    if (!WriteRange(fd, pieces, at, end, err)) return false;
    if (end != to) StartWriteback(fd, at, end);
    at = end;
  }
  return true;
}

bool WriteContent(int fd, std::span<const std::string_view> pieces, int& err) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  if (TestSlowSaveMs() <= 0) return WriteSlices(fd, pieces, 0, size, err);
  const std::size_t half = size / 2;
  if (!WriteSlices(fd, pieces, 0, half, err)) return false;
  TestSlowSavePause();
  return WriteSlices(fd, pieces, half, size, err);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The file a chain of links at `path` ends at, which need not exist yet (a
// link that a dotfile manager made before its target): a save writes that
// file and leaves the links as they are.
std::string FollowLinks(const std::string& path, std::error_code& error) {
  namespace fs = std::filesystem;
  fs::path current = path;
  for (int hops = 0;; ++hops) {
    const fs::file_status status = fs::symlink_status(current, error);
    if (status.type() == fs::file_type::not_found) error.clear();
    if (error || !fs::is_symlink(status)) return current.string();
    if (hops == 40) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return {};
    }
    fs::path next = fs::read_symlink(current, error);
    if (error) return {};
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

// Gives the file at `target` the second name `backupPath`, replacing what
// stood there; false where the file system has no hard links (or the two lie
// on different ones), or the backup's name is a link itself (whose target a
// copy writes).
bool LinkAsBackup(const std::string& target, const std::string& backupPath) {
  struct stat st {};
  if (::lstat(backupPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  const std::string folder = ParentFolder(backupPath);
  const std::string prefix = folder + (folder == "/" ? "" : "/") + "." + BaseName(backupPath) + ".";
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                       static_cast<std::uint64_t>(::time(nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      name += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    if (::link(target.c_str(), name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool renamed = ::rename(name.c_str(), backupPath.c_str()) == 0;
    // Over a name of the same file the rename does nothing and leaves both.
    ::unlink(name.c_str());
    return renamed;
  }
  return false;
}

}  // namespace

bool WriteReplacing(const std::string& path, std::span<const std::string_view> pieces,
                    const std::string& permissionsFrom, std::string* error,
                    const std::string& backupPath) {
  if (error != nullptr) error->clear();
  std::error_code linkError;
  const std::string target = FollowLinks(path, linkError);
  if (linkError) return Fail(error, linkError.message());
  struct stat st {};
  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
  } else if (errno != ENOENT) {
    return Fail(error, ErrnoText(errno));
  }
  if (exists) {
    if (!S_ISREG(st.st_mode)) return Fail(error, ErrnoText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    // The mode bits count too: root may write a file nobody may write, and a
    // rename would replace it even without write access to the file itself.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
  }
  std::string permissionsPath = exists ? target : std::string();
  struct stat permissions = st;
  if (!permissionsFrom.empty() && ::stat(permissionsFrom.c_str(), &permissions) == 0) {
    permissionsPath = permissionsFrom;
  }

  const std::string folder = ParentFolder(target);
  std::string temp = folder + (folder == "/" ? "" : "/") + "." + BaseName(target) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, ErrnoText(errno));

  int err = 0;
  bool ok = WriteContent(fd, pieces, err);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  const bool keepsPermissions = !permissionsPath.empty();
  // Best effort, before the mode (which then sets the list's mask): a list
  // that cannot be copied costs no data.
  if (ok && keepsPermissions) CopyAccessControlList(permissionsPath, temp);
  if (ok && ::fchmod(fd, keepsPermissions ? (permissions.st_mode & 07777) : NewFileMode()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok && keepsPermissions &&
      (permissions.st_uid != ::geteuid() || permissions.st_gid != ::getegid())) {
    // Best effort: only root can hand the file back to its owner.
    if (::fchown(fd, permissions.st_uid, permissions.st_gid) != 0) {
    }
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) TestSlowSavePause();
  // The old file is whole until the rename below replaces it; the backup
  // takes it just before.
  if (ok && exists && !backupPath.empty() && !LinkAsBackup(target, backupPath)) {
    CopyFileAtomically(target, backupPath);
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(error, ErrnoText(err));
  }
  // Make the rename itself durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (backupPath.empty()) {
    RemoveStaleTemporaries(folder, BaseName(target));
  } else if (ParentFolder(backupPath) == folder) {
    RemoveStaleTemporaries(folder, BaseName(target), BaseName(backupPath));
  } else {
    RemoveStaleTemporaries(folder, BaseName(target));
    RemoveStaleTemporaries(ParentFolder(backupPath), BaseName(backupPath));
  }
  return true;
}


void SetSlowSaveForTests(long milliseconds) { g_slowSaveMs = std::max(0L, milliseconds); }

}  // namespace alertwell
