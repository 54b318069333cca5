#include "ui/HelpLauncher.h"

#include <QDesktopServices>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "model/MessageService.h"
#include "model/Paths.h"
#include "ui/AppContext.h"

namespace alertwell {

std::string HelpViewerName() {
#if defined(_WIN32)
  return "the web browser ";
#elif defined(__APPLE__)
  return "open ";
#else
  return "xdg-open ";
#endif
}

namespace {

#if !defined(_WIN32) && !defined(__APPLE__)
// xdg-open runs without the window waiting for it; its exit status tells
// whether a viewer took the manual (it fails when no browser is set up,
// after having started fine).
bool OpenWithXdgOpen(AppContext& ctx, const QUrl& url) {
  auto* process = new QProcess(qApp);
  process->setProgram(QStringLiteral("xdg-open"));
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  MessageService* messages = ctx.messages;
  const std::string file = url.toLocalFile().toStdString();
  QObject::connect(process, &QProcess::finished, process,
                   [process, messages, file](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if (status == QProcess::NormalExit && code == 0) return;
                     if (messages == nullptr) return;
                     messages->Beep();
                     messages->Show(HelpViewerName() + "could not show the manual " + file +
                                        " (exit status " + std::to_string(code) +
                                        "). Check that a web browser is installed and set as "
                                        "the default one.",
                                    MsgStyle::Critical, kProgramTitle);
                   });
  process->start();
  if (process->waitForStarted()) return true;
  process->deleteLater();
  return false;
}
#endif

}  // namespace

bool ShowHelp(AppContext& ctx, const std::string& anchor, const UrlOpener& opener) {
  const std::string path = FindShippedFile(ctx.programDir, ctx.dataDir, "manual.html");
  const QFileInfo file(QString::fromStdString(path));
  bool opened = false;
  if (file.isFile() && file.isReadable()) {
    // A URL, never a command line: the path cannot change what runs.
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
#if !defined(_WIN32) && !defined(__APPLE__)
    opened = opener ? opener(url) : OpenWithXdgOpen(ctx, url);
#else
    opened = opener ? opener(url) : QDesktopServices::openUrl(url);
#endif
  }
  if (!opened && ctx.messages) {
    ctx.messages->Beep();
    ctx.messages->Show("Cannot run " + HelpViewerName(), MsgStyle::Critical, kProgramTitle);
  }
  return opened;
}

}  // namespace alertwell
