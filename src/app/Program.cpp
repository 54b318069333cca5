// The program: the options, the install location and the signals wired to
// the window and the event loop.
#include "app/Program.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/GenerateCommand.h"
#include "app/InstallLocation.h"
#include "app/ProgramEnd.h"
#include "app/StdioStream.h"
#include "model/Paths.h"
#include "model/ProgramVersion.h"
#include "platform/PlatformServices.h"
#include "platform/ProcessSetup.h"
#include "ui/AppContext.h"
#include "ui/ConfigDialog.h"
#include "ui/DrawnPictures.h"
#include "ui/HeaderEditor.h"
#include "ui/MainWindow.h"
#include "ui/ModalWindowsStayUp.h"
#include "ui/QtClipboard.h"
#include "ui/QtMessageService.h"
#include "ui/StartupRead.h"

namespace {

// The IDE is an X client: whenever an X display is there (XWayland under a
// Wayland desktop), the program runs on it, whatever QT_QPA_PLATFORM says.
// False when there is none.
bool UseTheRequiredPlatform() {
  const std::string platform = alertwell::RequiredQtPlatform();
  if (!platform.empty()) alertwell::SetProcessEnvironment("QT_QPA_PLATFORM", platform);
  return !platform.empty();
}

// --help and --version print and end; a print that did not reach its file
// (a full disk, a closed pipe) is a failure.
int PrintAndEnd(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    const int err = errno;
    std::fprintf(stderr, "alertwell: cannot write to the standard output: %s\n",
                 std::strerror(err));
    return 1;
  }
  return 0;
}

}  // namespace

namespace alertwell {

int RunProgram(int argc, char** argv, const ProgramHooks& hooks) {
  alertwell::KeepLargeBlocksInHeap();
  alertwell::IgnoreFileSizeLimitSignal();
  if (argc > 1) alertwell::PrepareStandardStreams();
  // The process that keeps serving our clipboard text after the program ended.
  if (argc == 2 && std::string_view(argv[1]) == "--keep-clipboard") {
    return alertwell::RunClipboardKeeper();
  }
  Options options;
  if (auto status = ParseOptions(argc, argv, options)) return *status;
  if (options.help) {
    const std::string manual =
        (std::filesystem::path(DataDir(ExecutableDir(argv[0]))) / "manual.html").string();
    return PrintAndEnd(std::string(kUsage) + "\nThe user manual: " + manual + "\n");
  }
  if (options.version) return PrintAndEnd(std::string("alertwell ") + kProgramVersion + "\n");

  const std::string exeDir = ExecutableDir(argv[0]);
  const std::string programDir = alertwell::ResolveProgramDirectory(
      options.dir, IsInstalledBinary(exeDir) ? std::string() : exeDir);
  if (options.generate) {
    StdioStream out(stdout);
    StdioStream err(stderr);
    return alertwell::RunGenerateCommand(*options.generate, programDir, out, err);
  }
  const bool xDisplay = UseTheRequiredPlatform();
  if (WindowsNeedADisplayServer() &&
      OnlyAnXDisplayCouldServe(xDisplay, std::getenv("QT_QPA_PLATFORM"),
                               std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"))) {
    std::fputs(NoDisplayText(NoXDisplayReason(std::getenv("DISPLAY"))).c_str(), stderr);
    return 1;
  }
  if (!alertwell::EnsureDirectory(programDir)) {
    std::fprintf(stderr, "alertwell: cannot create the folder %s\n", programDir.c_str());
    return 1;
  }

  // The lock, and with it the settings file read on a thread of its own
  // while Qt starts and the window is built. The lock file names the
  // program, so the name comes first.
  QApplication::setApplicationName(QStringLiteral("alertwell"));
  ListenForCloseSignals();
  auto startupRead = std::make_unique<alertwell::StartupRead>(programDir, QLocale());
  // Qt sees the program name only: our options are handled above.
  int qtArgc = 1;
  std::optional<NoDisplayGuard> noDisplay(std::in_place);
  QApplication app(qtArgc, argv);
  noDisplay.reset();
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
