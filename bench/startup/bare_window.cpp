// One empty window, nothing else: the floor for the program's start-up time
// and memory. With --text the window holds one line edit and one of the
// platform's message-box icons: the least a window that shows text (the font
// machinery) and those icons (the icon theme, under X) pays for. With
// ALERTWELL_EXIT_WHEN_SHOWN set it reports the moment the window is shown and
// ends, exactly as the program does under the benchmark.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
class Window : public QWidget {
 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (std::getenv("ALERTWELL_EXIT_WHEN_SHOWN")) {
      QTimer::singleShot(0, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        std::printf("shown-at-ns %lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Window window;
  window.setWindowTitle("Bare");
  if (withText) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(QStringLiteral("Untitled")));
    auto* icon = new QLabel;
    icon->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32));
    layout->addWidget(icon);
  }
  window.resize(240, 232);
  window.show();
  return app.exec();
}
