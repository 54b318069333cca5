// The program as the scripts drive it: the shipped program plus switches
// read from the environment, which the shipped program never reads.
//   ALERTWELL_TEST_MESSAGE_LOG=FILE   no box is shown; each one (and each
//       beep) is appended to FILE as a line and answered with its default
//       button; a box that comes a third time in a row is answered with its
//       Cancel button where it has one, so that a script never loops
//   ALERTWELL_TEST_SLOW_SAVE_MS=N     each settings save pauses N ms halfway
//   ALERTWELL_TEST_ACCEPT_DIALOG=config|header   once the window is up, opens
//       that dialog and presses its OK, then prints "dialog-accepted"
//   ALERTWELL_TEST_SHOW_DIALOG=config:N|header   once the window is up,
//       opens that dialog (the configuration dialog at its page N, counted
//       from 0) and leaves it open, for screenshots
//   ALERTWELL_TEST_CONTROLS=FILE      once the window is shown, writes one
//       line "NAME X Y WIDTH HEIGHT" per named control, in pixels from the
//       window's client corner, so that scripts find controls where the
//       program put them
//   ALERTWELL_EXIT_WHEN_SHOWN=1       prints "shown-at-ns NS" when the window
//       is shown, then ends at once (the start-up benchmark)
#include <QDialog>
#include <QTabWidget>
#include <QWidget>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/Program.h"
#include "model/IniFile.h"
#include "model/MessageService.h"
#include "ui/AppContext.h"
#include "ui/ConfigDialog.h"
#include "ui/HeaderEditor.h"
#include "ui/MainWindow.h"

namespace {

class MessageLog : public alertwell::MessageService {
 public:
  explicit MessageLog(std::string path) : path_(std::move(path)) {}

  void Beep() override { Append("beep"); }

  int Show(const std::string& text, int style, const std::string& title) override {
    const std::string shown = title.empty() ? std::string(alertwell::kProgramTitle) : title;
    Append("box\t" + shown + "\t" + text);
    const std::string key = shown + '\n' + text;
    repeats_ = key == last_ ? repeats_ + 1 : 1;
    last_ = key;
    const std::vector<int> answers = Answers(style & 0x0F);
    std::size_t index = 0;
    if ((style & 0x300) == alertwell::MsgStyle::DefaultButton3) index = 2;
    else if ((style & 0x300) == alertwell::MsgStyle::DefaultButton2) index = 1;
    if (index >= answers.size()) index = 0;
    if (repeats_ >= 3) {
      for (int answer : answers) {
        if (answer == alertwell::IdCancel) return answer;
      }
    }
    return answers[index];
  }

 private:
  static std::vector<int> Answers(int set) {
    using namespace alertwell;
    switch (set) {
      case MsgStyle::OkCancel: return {IdOk, IdCancel};
      case MsgStyle::AbortRetryIgnore: return {IdAbort, IdRetry, IdIgnore};
      case MsgStyle::YesNoCancel: return {IdYes, IdNo, IdCancel};
      case MsgStyle::YesNo: return {IdYes, IdNo};
      case MsgStyle::RetryCancel: return {IdRetry, IdCancel};
      default: return {IdOk};
    }
  }

  // One write per line: copies that log at once never mix their lines.
  void Append(std::string line) const {
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    line += '\n';
    // Binary: the line ends in LF on Windows too. The line is one write when
    // the file closes.
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    if (file == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }

  std::string path_;
  std::string last_;
  int repeats_ = 0;
};

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

void ExitWhenShown() {
  QTimer::singleShot(0, [] {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("shown-at-ns %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    std::_Exit(0);
  });
}

void AcceptDialog(alertwell::AppContext& ctx, alertwell::MainWindow& window, std::string name) {
  QTimer::singleShot(0, &window, [&ctx, &window, name] {
    std::unique_ptr<QDialog> dialog;
    if (name == "config") dialog = std::make_unique<alertwell::ConfigDialog>(ctx, &window);
    if (name == "header") dialog = std::make_unique<alertwell::HeaderEditor>(ctx, &window);
    if (!dialog) return;
    dialog->show();
    dialog->accept();
    std::printf("dialog-accepted\n");
    std::fflush(stdout);
  });
}

void ShowDialog(alertwell::AppContext& ctx, alertwell::MainWindow& window, std::string what) {
  QTimer::singleShot(0, &window, [&ctx, &window, what] {
    QDialog* dialog = nullptr;
    if (what.rfind("config", 0) == 0) {
      dialog = new alertwell::ConfigDialog(ctx, &window);
      const std::size_t colon = what.find(':');
      auto* pages = dialog->findChild<QTabWidget*>();
      if (pages != nullptr && colon != std::string::npos) {
        pages->setCurrentIndex(std::atoi(what.c_str() + colon + 1));
      }
    } else if (what == "header") {
      dialog = new alertwell::HeaderEditor(ctx, &window);
    }
    if (dialog == nullptr) return;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
  });
}

void WriteControls(alertwell::MainWindow& window, std::string path) {
  QTimer::singleShot(0, &window, [&window, path] {
    std::string lines;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
      if (w->objectName().isEmpty() || !w->isVisibleTo(&window)) continue;
      const QPoint at = w->mapTo(&window, QPoint(0, 0));
      lines += w->objectName().toStdString() + ' ' + std::to_string(at.x()) + ' ' +
               std::to_string(at.y()) + ' ' + std::to_string(w->width()) + ' ' +
               std::to_string(w->height()) + '\n';
    }
    // Whole or not at all: the script waits for the name to appear.
    const std::string partial = path + ".part";
    if (std::FILE* file = std::fopen(partial.c_str(), "wb")) {
      std::fwrite(lines.data(), 1, lines.size(), file);
      if (std::fclose(file) == 0) std::rename(partial.c_str(), path.c_str());
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  alertwell::ProgramHooks hooks;
  std::unique_ptr<MessageLog> log;
  if (const char* path = Env("ALERTWELL_TEST_MESSAGE_LOG")) {
    log = std::make_unique<MessageLog>(path);
    hooks.messages = log.get();
  }
  if (const char* ms = Env("ALERTWELL_TEST_SLOW_SAVE_MS")) {
    alertwell::SetSlowSaveForTests(std::strtol(ms, nullptr, 10));
  }
  const char* accept = Env("ALERTWELL_TEST_ACCEPT_DIALOG");
  const char* show = Env("ALERTWELL_TEST_SHOW_DIALOG");
  const char* controls = Env("ALERTWELL_TEST_CONTROLS");
  const bool exitWhenShown = Env("ALERTWELL_EXIT_WHEN_SHOWN") != nullptr;
  hooks.shown = [accept, show, controls, exitWhenShown](alertwell::AppContext& ctx,
                                                        alertwell::MainWindow& window) {
    if (exitWhenShown) ExitWhenShown();
    if (controls != nullptr) WriteControls(window, controls);
    if (accept != nullptr) AcceptDialog(ctx, window, accept);
    if (show != nullptr) ShowDialog(ctx, window, show);
  };
  return alertwell::RunProgram(argc, argv, hooks);
}
