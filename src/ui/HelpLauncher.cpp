#include "ui/HelpLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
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

bool ShowHelp(AppContext& ctx, const std::string& anchor, const UrlOpener& opener) {
  const std::string path = FindShippedFile(ctx.programDir, ctx.dataDir, "manual.html");
  const QFileInfo file(QString::fromStdString(path));
  bool opened = false;
  if (file.isFile() && file.isReadable()) {
    // A URL, never a command line: the path cannot change what runs.
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
    opened = opener ? opener(url) : QDesktopServices::openUrl(url);
  }
  if (!opened && ctx.messages) {
    ctx.messages->Beep();
    ctx.messages->Show("Cannot run " + HelpViewerName(), MsgStyle::Critical, kProgramTitle);
  }
  return opened;
}

}  // namespace alertwell
