// The page viewer on POSIX systems: xdg-open (open on macOS), whose exit
// status tells whether a viewer took the page; it fails when no browser is
// set up, after having started fine.
#include "platform/PageViewer.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace alertwell {

namespace {

#ifdef __APPLE__
constexpr const char* kViewer = "open";
#else
constexpr const char* kViewer = "xdg-open";
#endif

class ViewerProcess : public StartedPageViewer {
 public:
  explicit ViewerProcess(pid_t pid) : pid_(pid) {}

  bool Ended(int* status) override {
    if (ended_) {
      *status = status_;
      return true;
    }
    int raw = 0;
    const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) return false;
    ended_ = true;
    // Reaped by someone else (ECHILD): nothing to tell.
    if (done < 0) {
      status_ = 0;
    } else if (WIFEXITED(raw)) {
      status_ = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
      status_ = WTERMSIG(raw);
    }
    *status = status_;
    return true;
  }

 private:
  pid_t pid_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace

std::string PageViewerName() { return std::string(kViewer) + " "; }

std::unique_ptr<StartedPageViewer> StartPageViewer(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Nothing to read; what it prints goes where the program's own output goes.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The signals the program ignores or blocks for itself are the viewer's
  // to handle.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string program = kViewer;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // A URL, never a command line: the path cannot change what runs.
  const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return nullptr;
  return std::make_unique<ViewerProcess>(pid);
}

}  // namespace alertwell
