#!/usr/bin/env bash
# Fails when an operating-system or window-system header is included, or
# code is chosen by system (#if _WIN32 and the like), outside src/platform/:
# the core, the windows and the entry point use standard C++ and Qt, and
# reach the system through the small interfaces that src/platform/
# implements once per system.
#   check-system-headers.sh        (from anywhere in the tree)
set -euo pipefail
cd "$(dirname "$0")/.."

# The headers, as written between the angle brackets; a trailing / stands
# for every header in that folder.
headers=(
  # POSIX and Linux
  unistd.h fcntl.h poll.h spawn.h signal.h csignal pwd.h grp.h dirent.h
  dlfcn.h termios.h pthread.h semaphore.h malloc.h syslog.h netdb.h
  sys/ arpa/ netinet/ linux/ acl/
  # X11 and its extensions
  X11/ xcb/ canberra.h
  # Windows
  windows.h winuser.h winbase.h winsock2.h ws2tcpip.h shellapi.h shlobj.h
  io.h direct.h process.h mmsystem.h
)

pattern=""
for h in "${headers[@]}"; do
  h=${h//./\\.}
  if [[ $h == */ ]]; then h="$h[^>]*"; fi
  pattern+="${pattern:+|}$h"
done

# The entry point may stay a thin main() of its own.
found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
          "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($pattern)>" src |
        grep -vE '^src/platform/|^src/app/main\.cpp:' || true)

if [ -n "$found" ]; then
  echo "System headers outside src/platform/ (move the calls behind an interface there):" >&2
  echo "$found" >&2
  exit 1
fi
# Nor do the core, the windows and the entry point choose code by system:
# that choice is the build's, which compiles src/platform/<system>/.
ifdefs=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
           '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|[^_A-Za-z]WIN32|__linux__|__unix__|__APPLE__|__GLIBC__|Q_OS_)' \
           src | grep -vE '^src/platform/' || true)
if [ -n "$ifdefs" ]; then
  echo "System tests outside src/platform/ (implement the difference under src/platform/<system>/):" >&2
  echo "$ifdefs" >&2
  exit 1
fi
echo "System headers and system tests: none outside src/platform/"
