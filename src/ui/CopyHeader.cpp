#include "ui/CopyHeader.h"

#include <QDateTime>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <exception>

#include "codegen/CodeHeader.h"
#include "delivery/Platform.h"
#include "model/IniFile.h"
#include "model/MessageService.h"
#include "model/Paths.h"
#include "model/Text.h"
#include "model/TextEncoding.h"
#include "ui/AppContext.h"

namespace alertwell {

namespace {

// The hourglass for the life of the command, gone on every path.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { Restore(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  void Restore() {
    if (active_) QGuiApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

}  // namespace

std::string HeaderFilePath(const AppContext& ctx) {
  return AddBackslash(ctx.programDir) + "header.txt";
}

void CopyHeader(AppContext& ctx) { CopyHeader(ctx, QDateTime::currentDateTime()); }

void CopyHeader(AppContext& ctx, const QDateTime& now) {
  WaitCursor cursor;
  bool done = false;
  try {
    std::string bytes;
    // The shipped sample stands in only for a header.txt that is not there.
    const std::string own = HeaderFilePath(ctx);
    const std::string path =
        EntryExists(own) ? own : FindShippedFile(ctx.programDir, ctx.dataDir, "header.txt");
    if (ctx.clipboard && ReadWholeFile(path, bytes)) {
      const QLocale locale = QLocale::system();
      const QString date = locale.toString(
          now.date(), ctx.settings.LongDate ? QLocale::LongFormat : QLocale::ShortFormat);
      const QString time = now.time().toString(QStringLiteral("HH:mm"));
      const std::string text = ExpandHeader(DecodeTextFile(bytes), date.toStdString(),
                                            time.toStdString());
      ctx.clipboard->SetText(ToCrLf(text));
      done = true;
      if (ctx.settings.SoundOnCopy && ctx.playCopySound) ctx.playCopySound();
    }
  } catch (const std::exception&) {
    // reported below, unless the text already reached the clipboard
  }
  if (done) return;
  cursor.Restore();
  if (ctx.messages) {
    ctx.messages->Beep();
    ctx.messages->Show("Cannot open header file " + HeaderFilePath(ctx) + ".", MsgStyle::Critical,
                       kProgramTitle);
  }
}

}  // namespace alertwell
