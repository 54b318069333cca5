#include "ui/HelpLauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "model/MessageService.h"
#include "model/Paths.h"
#include "platform/PageViewer.h"
#include "ui/AppContext.h"

namespace alertwell {

namespace {

// The viewer runs without the window waiting for it; it is asked whether
// it has ended, soon after the start and then less and less often, since it
// may run as long as the browser it became.
constexpr int kFirstLookMs = 20;
constexpr int kLastLookMs = 1000;

void ReportWhenItEnds(std::unique_ptr<StartedPageViewer> viewer, MessageService* messages,
                      const std::string& file) {
  auto* timer = new QTimer(qApp);
  timer->setSingleShot(true);
  std::shared_ptr<StartedPageViewer> shared = std::move(viewer);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, shared, messages, file] {
    int status = 0;
    if (!shared->Ended(&status)) {
      timer->start(std::min(timer->interval() * 2, kLastLookMs));
      return;
    }
    timer->deleteLater();
    if (status == 0 || messages == nullptr) return;
    messages->Beep();
    messages->Show(PageViewerName() + "could not show the manual " + file + " (exit status " +
                       std::to_string(status) +
                       "). Check that a web browser is installed and set as the default one.",
                   MsgStyle::Critical, kProgramTitle);
  });
  timer->start(kFirstLookMs);
}

bool OpenWithPageViewer(AppContext& ctx, const QUrl& url) {
  std::unique_ptr<StartedPageViewer> viewer =
      StartPageViewer(url.toString(QUrl::FullyEncoded).toStdString());
  if (!viewer) return false;
  ReportWhenItEnds(std::move(viewer), ctx.messages, url.toLocalFile().toStdString());
  return true;
}

}  // namespace

bool ShowHelp(AppContext& ctx, const std::string& anchor, const UrlOpener& opener) {
  const std::string path = FindShippedFile(ctx.programDir, ctx.dataDir, "manual.html");
  const QFileInfo file(QString::fromStdString(path));
  bool opened = false;
  if (file.isFile() && file.isReadable()) {
    // A URL, never a command line: the path cannot change what runs.
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
    opened = opener ? opener(url) : OpenWithPageViewer(ctx, url);
  }
  if (!opened && ctx.messages) {
    ctx.messages->Beep();
    ctx.messages->Show("Cannot run " + PageViewerName(), MsgStyle::Critical, kProgramTitle);
  }
  return opened;
}

}  // namespace alertwell
