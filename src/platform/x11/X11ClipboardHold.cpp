#include "platform/x11/X11ClipboardHold.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

extern char** environ;

namespace alertwell {

namespace {

constexpr std::chrono::milliseconds kManagerBound{2000};
constexpr int kKeeperStartMilliseconds = 3000;

// The program hands its text to the keeper behind this line, which says how
// many bytes follow: a keeper started any other way (by hand, from a
// terminal) has no text of the program's and refuses to start, and one
// whose program died while handing over does not serve what it half got.
constexpr std::string_view kHandOver = "alertwell-clipboard-keeper ";
constexpr std::size_t kLongestHandOverLine = 64;
constexpr int kHandOverMilliseconds = 3000;

// The program's file, to name the keeper as the program is named.
std::string ProgramPath() {
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  // Once an upgrade has replaced the file, the link's name says so.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path.empty() ? std::string(program_invocation_name) : path;
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Starts the keeper with `text` and waits until it holds the clipboard.
void StartKeeper(const std::string& text) {
  int input[2];
  int status[2];
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(status, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, status[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Nothing else of ours stays open in it: a pipeline the program ran in
  // ends when the program does, not when someone copies.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: closing the terminal the program ran in leaves it be.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // This very file, even when an upgrade has replaced it since; named as
  // the program is.
  char program[] = "/proc/self/exe";
  std::string name = ProgramPath();
  char option[] = "--keep-clipboard";
  char* argv[] = {name.data(), option, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(input[0]);
  close(status[1]);
  if (spawned == 0) {
    // A keeper that dies early must not stop us with SIGPIPE.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    if (WriteAll(input[1], std::string(kHandOver) + std::to_string(text.size()) + "\n")) {
      WriteAll(input[1], text);
    }
    close(input[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    pollfd fd = {status[0], POLLIN, 0};
    if (poll(&fd, 1, kKeeperStartMilliseconds) > 0) {
      char ready = 0;
      [[maybe_unused]] auto got = read(status[0], &ready, 1);
    }
  } else {
    close(input[1]);
  }
  close(status[0]);
}

}  // namespace

X11ClipboardHold::X11ClipboardHold(std::unique_ptr<X11ClipboardOwner> owner)
    : owner_(std::move(owner)) {}

X11ClipboardHold::X11ClipboardHold(std::function<std::unique_ptr<X11ClipboardOwner>()> start)
    : start_(std::move(start)) {}

X11ClipboardOwner* X11ClipboardHold::owner() {
  if (!owner_ && start_) owner_ = std::exchange(start_, nullptr)();
  return owner_.get();
}

bool X11ClipboardHold::Own(const std::string& text) {
  X11ClipboardOwner* o = owner();
  return o != nullptr && o->Own(text);
}

// Not started means never owned: nothing of ours to read or keep.
bool X11ClipboardHold::OwnedText(std::string* text) { return owner_ && owner_->OwnedText(text); }

void X11ClipboardHold::KeepAfterExit() {
  std::string text;
  if (!OwnedText(&text)) return;  // never ours, or someone else holds it now
  if (text.empty()) return;
  if (owner_->HandToManager(kManagerBound)) return;
  StartKeeper(text);
}

namespace {

// Waits for standard input to have something to read, for a bounded time.
bool InputComes() {
  pollfd fd = {0, POLLIN, 0};
  int ready;
  while ((ready = poll(&fd, 1, kHandOverMilliseconds)) < 0 && errno == EINTR) {
  }
  return ready > 0;
}

// The length the program's hand-over line announces, read byte by byte so
// that nothing past it is taken; false when standard input is not the
// program's pipe or does not begin with that line.
bool ReadHandOver(std::size_t* length) {
  struct stat input {};
  if (fstat(0, &input) != 0 || !S_ISFIFO(input.st_mode)) return false;
  std::string line;
  char byte = 0;
  while (line.size() < kLongestHandOverLine) {
    if (!InputComes() || read(0, &byte, 1) != 1) return false;
    if (byte == '\n') break;
    line += byte;
  }
  if (!line.starts_with(kHandOver)) return false;
  const std::string_view digits = std::string_view(line).substr(kHandOver.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), *length);
  return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

}  // namespace

int RunClipboardKeeper() {
  // In ps and top the keeper goes by the program's name, not the link's.
  prctl(PR_SET_NAME, program_invocation_short_name, 0, 0, 0);
  std::size_t length = 0;
  if (!ReadHandOver(&length)) {
    std::fputs(
        "alertwell: --keep-clipboard is not for use by hand: Alertwell starts itself with it\n"
        "at exit, to keep the code it copied on the clipboard. The clipboard is left as it is.\n",
        stderr);
    return 2;
  }
  std::string text;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) text.append(chunk, got);
  // The program died while handing over: a part of its code is not kept.
  if (text.size() != length) return 1;
  auto owner = X11ClipboardOwner::Start(nullptr, /*serveOnThread=*/false);
  if (!owner || !owner->Own(text)) return 1;
  // Hold no folder of the user's busy.
  [[maybe_unused]] const int moved = chdir("/");
  // Tell the program it may go, and hold no pipe of its open.
  std::fputs("1", stdout);
  std::fflush(stdout);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    close(null);
  }
  owner->ServeUntilTaken();
  return 0;
}

}  // namespace alertwell
