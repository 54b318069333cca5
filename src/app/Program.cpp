// The program: options, the window, the event loop.
#include "app/Program.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/GenerateCommand.h"
#include "model/Paths.h"
#include "model/ProgramVersion.h"
#include "platform/PlatformServices.h"
#include "ui/AppContext.h"
#include "ui/ConfigDialog.h"
#include "ui/DrawnPictures.h"
#include "ui/HeaderEditor.h"
#include "ui/MainWindow.h"
#include "ui/ModalWindowsStayUp.h"
#include "ui/QtClipboard.h"
#include "ui/QtMessageService.h"
#include "ui/StartupRead.h"

#ifndef ALERTWELL_DATA_DIR
#define ALERTWELL_DATA_DIR ""
#endif
#ifndef ALERTWELL_BUILD_DATA_DIR
#define ALERTWELL_BUILD_DATA_DIR ""
#endif

namespace {

constexpr const char* kUsage =
    "Usage: alertwell [OPTION]...\n"
    "Design a message box, test it, and generate the Visual Basic code for it.\n"
    "\n"
    "Options:\n"
    "  --dir DIR        keep Alertwell.ini, its backup, header.txt and the sound in DIR\n"
    "  --generate NAME  print the code of the saved template NAME and exit\n"
    "                   (needs no display)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Whenever an X display can be opened (DISPLAY, XWayland on a Wayland desktop),\n"
    "the program runs on it, whatever QT_QPA_PLATFORM says: the Visual Basic IDE\n"
    "under Wine is an X program. Qt's own options such as -platform are not taken.\n"
    "Without an X display, direct paste leaves the code on the clipboard.\n";

struct Options {
  std::optional<std::string> dir;
  std::optional<std::string> generate;
  bool help = false;
  bool version = false;
};

// Exit status 2 with a message for anything the program does not know.
int UsageError(const std::string& message) {
  std::cerr << "alertwell: " << message << "\nTry 'alertwell --help' for more information.\n";
  return 2;
}

// Returns an exit status when the options are wrong, else nullopt.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view name, std::optional<std::string>& into) -> std::optional<int> {
      const std::string prefix = std::string(name) + "=";
      if (arg == name) {
        if (i + 1 >= argc) return UsageError("option '" + std::string(name) + "' needs a value");
        into = argv[++i];
      } else {
        into = std::string(arg.substr(prefix.size()));
      }
      if (into->empty()) return UsageError("option '" + std::string(name) + "' needs a value");
      return std::nullopt;
    };
    auto is = [&](std::string_view name) {
      return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                             arg[name.size()] == '=');
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (is("--dir")) {
      if (auto status = value("--dir", options.dir)) return status;
    } else if (is("--generate")) {
      if (auto status = value("--generate", options.generate)) return status;
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else {
      return UsageError("unexpected argument '" + std::string(arg) + "'");
    }
  }
  return std::nullopt;
}

std::string ExecutableDir(const char* argv0) {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) exe = std::filesystem::absolute(argv0, error);
  return exe.parent_path().string();
}

// The install's folder of shipped files: the configured one, else the one
// beside a relocated install, else the build tree's.
std::string DataDir(const std::string& exeDir) {
  std::error_code error;
  for (const std::string& candidate :
       {std::string(ALERTWELL_DATA_DIR),
        (std::filesystem::path(exeDir) / ".." / "share" / "alertwell").lexically_normal().string(),
        std::string(ALERTWELL_BUILD_DATA_DIR)}) {
    if (!candidate.empty() && std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return (std::filesystem::path(exeDir) / ".." / "share" / "alertwell").lexically_normal().string();
}

// The installed program keeps its settings in the configuration folder even
// when it could write beside itself (run by root): a file there belongs to no
// package and would stay behind when the package is removed.
bool IsInstalledBinary(const std::string& exeDir) {
  std::error_code error;
  const std::string installed = ALERTWELL_INSTALL_BIN_DIR;
  return !installed.empty() && std::filesystem::equivalent(exeDir, installed, error);
}

// The IDE is an X client: whenever an X display is there (XWayland under a
// Wayland desktop), the program runs on it, whatever QT_QPA_PLATFORM says.
void UseTheRequiredPlatform() {
  const std::string platform = alertwell::RequiredQtPlatform();
  if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

// SIGTERM, SIGINT and SIGHUP (a session logout, kill, Ctrl+C) close the
// window the way its close button does, so the settings are saved. The
// handler only writes to a pipe; the event loop does the rest.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnCloseSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  static_cast<void>(written);
  errno = saved;
}

// Modal boxes and dialogs go first, so that nothing is left to write after
// the window has saved; a few tries, for boxes that refuse to close.
void CloseOnSignal(alertwell::MainWindow& window, int triesLeft) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && triesLeft > 0) {
    modal->close();
    QTimer::singleShot(20, &window, [&window, triesLeft] { CloseOnSignal(window, triesLeft - 1); });
    return;
  }
  window.close();
}

// Installed before the instance lock is taken, so that a signal that comes
// while the window is still being built waits in the pipe instead of ending
// the program; the window closes as soon as it is up.
void CatchCloseSignals() {
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void CloseWindowOnSignals(alertwell::MainWindow& window) {
  if (g_signalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    unsigned char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    CloseOnSignal(window, 10);
  });
}

// A logout saves as a close does. The session is never asked to start the
// program again at the next login: it would pass options of its own.
void TakePartInSession(QApplication& app, alertwell::MainWindow& window) {
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager& manager) {
                     manager.setRestartHint(QSessionManager::RestartNever);
                     const bool go = window.SaveForSessionEnd(
                         [&manager] { return manager.allowsInteraction(); });
                     if (!go) manager.cancel();
                     manager.release();
                   });
  QObject::connect(&app, &QGuiApplication::saveStateRequest, &window, [](QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
  });
}

}  // namespace

namespace alertwell {

int RunProgram(int argc, char** argv, const ProgramHooks& hooks) {
#ifdef __GLIBC__
  // Start-up reads the settings into blocks of megabytes and frees them
  // again; from the heap, those pages are used again instead of being
  // mapped and touched afresh for each (a fifth of start-up at 32,767
  // templates).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
  // Beyond the file-size limit a write fails with EFBIG and the save reports
  // it; the default action would end the program with the templates unsaved
  // and its temporary copy and lock left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // The process that keeps serving our clipboard text after the program ended.
  if (argc == 2 && std::string_view(argv[1]) == "--keep-clipboard") {
    return alertwell::RunClipboardKeeper();
  }
  Options options;
  if (auto status = ParseOptions(argc, argv, options)) return *status;
  if (options.help) {
    std::cout << kUsage << "\nThe user manual: "
              << (std::filesystem::path(DataDir(ExecutableDir(argv[0]))) / "manual.html").string()
              << "\n";
    return 0;
  }
  if (options.version) {
    std::cout << "alertwell " << kProgramVersion << "\n";
    return 0;
  }

  const std::string exeDir = ExecutableDir(argv[0]);
  const std::string programDir = alertwell::ResolveProgramDirectory(
      options.dir, IsInstalledBinary(exeDir) ? std::string() : exeDir);
  if (options.generate) {
    return alertwell::RunGenerateCommand(*options.generate, programDir, std::cout, std::cerr);
  }
  if (!alertwell::EnsureDirectory(programDir)) {
    std::cerr << "alertwell: cannot create the folder " << programDir << "\n";
    return 1;
  }

  UseTheRequiredPlatform();
  // The lock, and with it the settings file read on a thread of its own
  // while Qt starts and the window is built. The lock file names the
  // program, so the name comes first.
  QApplication::setApplicationName(QStringLiteral("alertwell"));
  CatchCloseSignals();
  auto startupRead = std::make_unique<alertwell::StartupRead>(programDir, QLocale());
  // Qt sees the program name only: our options are handled above.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  alertwell::KeepModalWindowsUp(app);
  // No display name: Qt would append it to every title, the Test box's too.
  QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
  QApplication::setDesktopFileName(QStringLiteral("alertwell"));
  QApplication::setWindowIcon(alertwell::ProgramIcon());

  alertwell::AppContext ctx;
  ctx.programDir = programDir;
  ctx.dataDir = DataDir(exeDir);
  alertwell::QtMessageService messages;
  alertwell::QtClipboard clipboard;
  // The adapters wait with our event loop running, so that we keep serving
  // the clipboard; the user's input waits until the command is done.
  alertwell::PlatformServices platform = alertwell::CreatePlatformServices([](int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  });
  ctx.messages = hooks.messages != nullptr ? hooks.messages : &messages;
  clipboard.UseHold(platform.clipboard.get());
  ctx.clipboard = &clipboard;
  ctx.platform = &platform;

  alertwell::MainWindow window(ctx);
  messages.setOwner([&window]() -> QWidget* {
    QWidget* active = QApplication::activeModalWidget();
    if (active == nullptr) active = QApplication::activeWindow();
    if (active == nullptr && window.isVisible()) active = &window;
    return active;
  });
  CloseWindowOnSignals(window);
  TakePartInSession(app, window);
  if (!window.Load(std::move(startupRead))) return 0;
  if (hooks.shown) hooks.shown(ctx, window);
  const int status = app.exec();
  // What Copy left on the clipboard is still there after we are gone.
  if (platform.clipboard) platform.clipboard->KeepAfterExit();
  return status;
}

}  // namespace alertwell
