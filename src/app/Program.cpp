// The program: the options, the install location and the signals wired to
// the window and the event loop.
#include "app/Program.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/CommandLine.h"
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
void UseTheRequiredPlatform() {
  const std::string platform = alertwell::RequiredQtPlatform();
  if (!platform.empty()) alertwell::SetProcessEnvironment("QT_QPA_PLATFORM", platform);
}

}  // namespace

namespace alertwell {

int RunProgram(int argc, char** argv, const ProgramHooks& hooks) {
  alertwell::KeepLargeBlocksInHeap();
  alertwell::IgnoreFileSizeLimitSignal();
  // The process that keeps serving our clipboard text after the program ended.
  if (argc == 2 && std::string_view(argv[1]) == "--keep-clipboard") {
    return alertwell::RunClipboardKeeper();
  }
  Options options;
  if (auto status = ParseOptions(argc, argv, options)) return *status;
  if (options.help) {
    const std::string manual =
        (std::filesystem::path(DataDir(ExecutableDir(argv[0]))) / "manual.html").string();
    std::printf("%s\nThe user manual: %s\n", kUsage, manual.c_str());
    return 0;
  }
  if (options.version) {
    std::printf("alertwell %s\n", kProgramVersion);
    return 0;
  }

  const std::string exeDir = ExecutableDir(argv[0]);
  const std::string programDir = alertwell::ResolveProgramDirectory(
      options.dir, IsInstalledBinary(exeDir) ? std::string() : exeDir);
  if (options.generate) {
    StdioStream out(stdout);
    StdioStream err(stderr);
    return alertwell::RunGenerateCommand(*options.generate, programDir, out, err);
  }
  if (!alertwell::EnsureDirectory(programDir)) {
    std::fprintf(stderr, "alertwell: cannot create the folder %s\n", programDir.c_str());
    return 1;
  }

  UseTheRequiredPlatform();
  // The lock, and with it the settings file read on a thread of its own
  // while Qt starts and the window is built. The lock file names the
  // program, so the name comes first.
  QApplication::setApplicationName(QStringLiteral("alertwell"));
  ListenForCloseSignals();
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
