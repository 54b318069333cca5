#include "platform/x11/X11ClipboardHold.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

extern char** environ;

namespace alertwell {

namespace {

constexpr std::chrono::milliseconds kManagerBound{2000};
constexpr int kKeeperStartMilliseconds = 3000;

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
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: closing the terminal the program ran in leaves it be.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char program[] = "/proc/self/exe";
  char option[] = "--keep-clipboard";
  char* argv[] = {program, option, nullptr};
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
    WriteAll(input[1], text);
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

int RunClipboardKeeper() {
  std::string text;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) text.append(chunk, got);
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
