// Clicks on a command that types into another program leave the keyboard
// focus with that program; every other click or switch gives it to our
// window. Real Qt on X, a window manager (openbox, icewm) and XTest clicks;
// the other program is a plain X window that takes the focus like any
// ordinary client. Run by xvfb-session.sh.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>

#include "platform/x11/X11FocusOffers.h"
#include "ui/TypingCommandFocus.h"

namespace alertwell {
namespace {

// Runs Qt's event loop until `done` holds, for at most `ms`.
template <typename Pred>
bool Within(int ms, Pred done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace

class X11FocusTest : public QObject {
  Q_OBJECT

 private:
  Display* d_ = nullptr;
  Window other_ = None;
  std::shared_ptr<X11Display> display_;
  std::unique_ptr<X11FocusOffers> offers_;
  std::unique_ptr<QWidget> window_;
  QPushButton* paste_ = nullptr;
  QLineEdit* field_ = nullptr;
  std::unique_ptr<TypingCommandFocus> focus_;

  Window XFocus() {
    Window focused = None;
    int revert = 0;
    XGetInputFocus(d_, &focused, &revert);
    return focused;
  }
  // The other program's losses of the focus to another window since the
  // last call (a grab's and a pointer's notices do not count).
  int OtherLostFocus() {
    XSync(d_, False);
    int lost = 0;
    XEvent event;
    while (XCheckWindowEvent(d_, other_, FocusChangeMask, &event)) {
      if (event.type == FocusOut && event.xfocus.mode == NotifyNormal &&
          event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior) {
        ++lost;
      }
    }
    return lost;
  }
  void Activate(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // a pager: the user's own request
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d_, DefaultRootWindow(d_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d_);
  }
  void FocusOther() {
    Activate(other_);
    QVERIFY(Within(3000, [&] { return XFocus() == other_ && !window_->isActiveWindow(); }));
    OtherLostFocus();
  }
  QPoint Centre(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
  void MovePointer(QPoint at) {
    XTestFakeMotionEvent(d_, -1, at.x(), at.y(), CurrentTime);
    XFlush(d_);
    QTest::qWait(50);
  }
  void Click(QPoint at, int heldMs) {
    MovePointer(at);
    XTestFakeButtonEvent(d_, 1, True, CurrentTime);
    XFlush(d_);
    QTest::qWait(heldMs);
    XTestFakeButtonEvent(d_, 1, False, CurrentTime);
    XFlush(d_);
  }

 private slots:
  void initTestCase() {
    d_ = XOpenDisplay(nullptr);
    QVERIFY(d_ != nullptr);
    display_ = X11Display::Open(std::getenv("DISPLAY"));
    QVERIFY(display_ != nullptr);
    offers_ = std::make_unique<X11FocusOffers>(display_);

    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle(QStringLiteral("ours"));
    auto* layout = new QVBoxLayout(window_.get());
    paste_ = new QPushButton(QStringLiteral("&Paste"));
    field_ = new QLineEdit;
    layout->addWidget(paste_);
    layout->addWidget(field_);
    window_->setGeometry(100, 100, 300, 120);
    focus_ = std::make_unique<TypingCommandFocus>(*offers_, *window_, std::vector<QWidget*>{paste_});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // A window manager maps the window focused, as it does any new window,
    // also when no other window is up.
    const auto ours = static_cast<Window>(window_->winId());
    QVERIFY(Within(3000, [&] { return window_->isActiveWindow() && XFocus() == ours; }));

    // The other program, away from our window: placed where it asks to be,
    // as a window manager does for a user's choice.
    other_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 700, 100, 300, 200, 0, 0, 0xffffff);
    XStoreName(d_, other_, "the other program");
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(d_, other_, &hints);
    XSizeHints place{};
    place.flags = USPosition | USSize;
    place.x = 700;
    place.y = 100;
    place.width = 300;
    place.height = 200;
    XSetWMNormalHints(d_, other_, &place);
    XSelectInput(d_, other_, FocusChangeMask);
    XMapWindow(d_, other_);
    XSync(d_, False);
    QVERIFY(Within(3000, [&] { return XFocus() == other_; }));
  }

  void cleanupTestCase() {
    focus_.reset();
    window_.reset();
    if (d_ != nullptr) XCloseDisplay(d_);
  }

  // A quick click is over before Qt reads the window manager's offer; a slow
  // one is still down.
  void clickOnTheCommandKeepsTheOtherProgramFocused_data() {
    QTest::addColumn<int>("heldMs");
    QTest::newRow("quick click") << 12;
    QTest::newRow("slow click") << 200;
  }
  void clickOnTheCommandKeepsTheOtherProgramFocused() {
    QFETCH(int, heldMs);
    FocusOther();
    QSignalSpy clicked(paste_, &QPushButton::clicked);
    Click(Centre(paste_), heldMs);
    QVERIFY(Within(2000, [&] { return clicked.count() == 1; }));
    QTest::qWait(500);  // past the wait for a press that never came
    QCOMPARE(XFocus(), other_);
    QCOMPARE(OtherLostFocus(), 0);
    QVERIFY(!window_->isActiveWindow());
  }

  void clickElsewhereGivesOurWindowTheFocus() {
    FocusOther();
    field_->clear();
    Click(Centre(field_), 12);
    QVERIFY(Within(2000, [&] { return window_->isActiveWindow() && field_->hasFocus(); }));
    const KeyCode a = XKeysymToKeycode(d_, XStringToKeysym("a"));
    XTestFakeKeyEvent(d_, a, True, CurrentTime);
    XTestFakeKeyEvent(d_, a, False, CurrentTime);
    XFlush(d_);
    QVERIFY(Within(2000, [&] { return field_->text() == QStringLiteral("a"); }));
  }

  // A switch to the window (a task bar, Alt+Tab) while the pointer happens to
  // rest on the command is no click on it.
  void switchWithThePointerOnTheCommandGivesOurWindowTheFocus() {
    FocusOther();
    MovePointer(Centre(paste_));
    const auto ours = static_cast<Window>(window_->winId());
    Activate(ours);
    QVERIFY(Within(2000, [&] { return window_->isActiveWindow() && XFocus() == ours; }));
  }

  // With a dialog of ours open, a click on the window goes on to the dialog.
  void clickWhileADialogIsOpenFocusesTheDialog() {
    // icewm at times answers that click with no offer to any of our windows
    // and the focus left where it was (about once in thirty runs, more under
    // load): nothing the program is told of, so nothing it can act on.
    if (qEnvironmentVariable("ALERTWELL_TEST_WM") == QLatin1String("icewm")) {
      QSKIP("icewm does not always offer the focus for a click on a window with a modal dialog");
    }
    QDialog dialog(window_.get());
    dialog.setWindowTitle(QStringLiteral("a dialog of ours"));
    dialog.setGeometry(100, 400, 200, 80);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(Within(3000, [&] { return dialog.isActiveWindow(); }));
    FocusOther();
    Click(Centre(field_), 12);
    QVERIFY(Within(2000, [&] { return dialog.isActiveWindow(); }));
    QCOMPARE(XFocus(), static_cast<Window>(dialog.winId()));
  }
};

}  // namespace alertwell

QTEST_MAIN(alertwell::X11FocusTest)
#include "x11_focus_test.moc"
