// Ending the program from outside: signals and the desktop session.
#include "app/ProgramEnd.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/ProcessSetup.h"
#include "ui/MainWindow.h"

namespace alertwell {

namespace {

// The signals reach the event loop through this pipe.
int g_signalPipe = -1;

// Modal boxes and dialogs go first, so that nothing is left to write after
// the window has saved; a few tries, for boxes that refuse to close.
void CloseOnSignal(MainWindow& window, int triesLeft) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && triesLeft > 0) {
    modal->close();
    QTimer::singleShot(20, &window, [&window, triesLeft] { CloseOnSignal(window, triesLeft - 1); });
    return;
  }
  window.close();
}

}  // namespace

void ListenForCloseSignals() { g_signalPipe = CatchCloseSignals(); }

void CloseWindowOnSignals(MainWindow& window) {
  if (g_signalPipe < 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe, QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    DrainCloseSignals(g_signalPipe);
    CloseOnSignal(window, 10);
  });
}

void TakePartInSession(QApplication& app, MainWindow& window) {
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

}  // namespace alertwell
