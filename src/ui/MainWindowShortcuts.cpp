// The main window's keys beyond its controls' own.
#include <QKeySequence>
#include <QShortcut>

#include "ui/AppContext.h"
#include "ui/MainWindow.h"

namespace alertwell {

void MainWindow::buildShortcuts() {
  // Closing by key goes the way of the close button: the question about a
  // changed template, then the save.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(quit, &QShortcut::activated, this, &QWidget::close);
  // The manual at the main window's part, as the configuration dialog's
  // Help button opens it at the dialog's.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { ShowHelp(ctx_, "main", helpOpener_); });
}

}  // namespace alertwell
