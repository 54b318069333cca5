// The floor for the program's start-up: a window with the same kinds and
// number of controls as the main window, of the same sizes, and no logic:
// four picture buttons with the platform's message-box icons, nine small
// picture buttons in radio-like groups, six push buttons, a list of button
// sets, an editable template list, two labels and two line edits, at the
// same font. With ALERTWELL_EXIT_WHEN_SHOWN set it reports the moment the
// window is shown and ends, as the program's test build does.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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

// 1 twip = 1/15 pixel at 96 dpi, as the main window places its controls.
QRect Twips(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

// A small drawn picture in both densities, as the window's pictures are.
QIcon Picture(int n) {
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(18 * scale, 18 * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(QColor::fromHsv(n * 40, 200, 200));
    painter.drawEllipse(2, 2, 14, 14);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

int main(int, char** argv) {
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Window window;
  window.setWindowTitle(QStringLiteral("Same controls"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(8.25);
  window.setFont(font);

  auto tool = [&window](QButtonGroup* group, QRect at, const QIcon& icon, int side) {
    auto* b = new QToolButton(&window);
    b->setGeometry(at);
    b->setCheckable(true);
    b->setIcon(icon);
    b->setIconSize(QSize(side, side));
    b->setAutoRaise(false);
    if (group != nullptr) group->addButton(b);
  };
  auto* icons = new QButtonGroup(&window);
  icons->setExclusive(false);
  const QStyle::StandardPixmap kIcons[] = {QStyle::SP_MessageBoxCritical,
                                           QStyle::SP_MessageBoxQuestion,
                                           QStyle::SP_MessageBoxWarning,
                                           QStyle::SP_MessageBoxInformation};
  for (int i = 0; i < 4; ++i) {
    tool(icons, Twips(75 + 585 * i, 75, 600, 600), window.style()->standardIcon(kIcons[i]), 32);
  }
  auto* defaults = new QButtonGroup(&window);
  defaults->setExclusive(false);
  for (int i = 0; i < 9; ++i) {
    tool(i < 2 ? defaults : nullptr, Twips(75 + 390 * i, 1110, 360, 360), Picture(i), 18);
  }

  auto push = [&window](const char* text, QRect at) {
    auto* b = new QPushButton(QString::fromLatin1(text), &window);
    b->setGeometry(at);
    b->setAutoDefault(false);
  };
  push("&Test", Twips(2475, 75, 1065, 465));
  push("&Copy", Twips(2475, 585, 1050, 465));
  push("&New", Twips(75, 3075, 855, 330));
  push("&Delete", Twips(930, 3075, 870, 330));
  push("&Save", Twips(1800, 3075, 864, 336));
  push("Save &As", Twips(2670, 3075, 855, 330));

  auto* buttons = new QComboBox(&window);
  buttons->setGeometry(Twips(75, 735, 2340, 300));
  buttons->addItems({QStringLiteral("OK"), QStringLiteral("OK, Cancel"),
                     QStringLiteral("Abort, Retry, Ignore"), QStringLiteral("Yes, No, Cancel"),
                     QStringLiteral("Yes, No"), QStringLiteral("Retry, Cancel")});
  auto* templates = new QComboBox(&window);
  templates->setGeometry(Twips(75, 1560, 3450, 315));
  templates->setEditable(true);
  templates->setInsertPolicy(QComboBox::NoInsert);
  templates->setCompleter(nullptr);
  templates->setEditText(QStringLiteral("Untitled"));

  auto line = [&window](const char* label, int labelTop, int top) {
    auto* l = new QLabel(QString::fromLatin1(label), &window);
    l->setGeometry(Twips(75, labelTop, 885, 210));
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(Twips(75, top, 3435, 285));
    l->setBuddy(edit);
  };
  line("Message:", 1890, 2115);
  line("Caption:", 2430, 2655);

  window.setFixedSize(240, 232);
  window.show();
  return app.exec();
}
