#pragma once

class QApplication;

namespace alertwell {

class MainWindow;

// SIGTERM, SIGINT and SIGHUP (a session logout, kill, Ctrl+C) close the
// window the way its close button does, so the settings are saved.
// Installed before the instance lock is taken, so that a signal that comes
// while the window is still being built waits instead of ending the
// program.
void ListenForCloseSignals();
// The window closes as soon as it is up when a signal came meanwhile.
void CloseWindowOnSignals(MainWindow& window);

// A logout saves as a close does. The session is never asked to start the
// program again at the next login: it would pass options of its own.
void TakePartInSession(QApplication& app, MainWindow& window);

}  // namespace alertwell
