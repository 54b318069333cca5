// A click into our inactive window activates it, except on a command that
// types into another program: that program keeps the focus.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/ClickActivation.h"
#include "ui/TypingCommandActivation.h"

namespace {

// Every event of kind "test" is a request to the window it names.
class FakeClickActivation : public alertwell::ClickActivation {
 public:
  // The type is compared first, so the event pointer is read as a window handle only for "test"
  // events, where Ask passes the address of one.
  bool IsRequest(std::string_view nativeType, const void* nativeEvent,
                 alertwell::WindowHandle window) const override {
    return nativeType == "test" &&
           *static_cast<const alertwell::WindowHandle*>(nativeEvent) == window;
  }
  // Differs from the 0 that the tests put in result, so Ask can tell a written answer from an
  // untouched one.
  std::intptr_t Declined() const override { return 3; }
};

}  // namespace

class TypingCommandActivationTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test and every data row, so a button disabled or hidden by one row is back
  // to normal for the next.
  void init() {
    window_ = std::make_unique<QWidget>();
    window_->setGeometry(100, 100, 300, 200);
    paste_ = new QPushButton(QStringLiteral("Paste"), window_.get());
    paste_->setGeometry(10, 10, 80, 30);
    field_ = new QLineEdit(window_.get());
    field_->setGeometry(10, 60, 200, 24);
    // Showing the window gives it its native handle; until then internalWinId() would be 0.
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    filter_ = std::make_unique<alertwell::TypingCommandActivation>(activation_, *window_,
                                                                   std::vector<QWidget*>{paste_});
  }
  void cleanup() {
    // The filter goes first because it was built on the window and its button, which is deleted
    // with the window as its child.
    filter_.reset();
    window_.reset();
  }

  void aClickOnTheCommandLeavesTheWindowInactive_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("declined");
    QTest::newRow("on the command") << "command" << true;
    QTest::newRow("on a text field") << "field" << false;
    QTest::newRow("on the disabled command") << "disabled" << false;
    QTest::newRow("on the hidden command") << "hidden" << false;
  }
  void aClickOnTheCommandLeavesTheWindowInactive() {
    QFETCH(QString, where);
    QFETCH(bool, declined);
    if (where == "disabled") paste_->setEnabled(false);
    if (where == "hidden") paste_->hide();
    QWidget* target = where == "field" ? static_cast<QWidget*>(field_) : paste_;
    // No click is sent: the cursor's position alone says where it would land. A hidden button
    // keeps its geometry, so its centre still maps to the same spot.
    QCursor::setPos(target->mapToGlobal(target->rect().center()));
    QCOMPARE(Ask(window_->internalWinId()), declined);
  }

  void requestsToOtherWindowsOrOfOtherKindsPassAsTheyAre() {
    QCursor::setPos(paste_->mapToGlobal(paste_->rect().center()));
    // The cursor is on the enabled command, so only the foreign handle can make this request pass.
    QVERIFY(!Ask(window_->internalWinId() + 1));
    alertwell::WindowHandle id = window_->internalWinId();
    qintptr result = 0;
    QVERIFY(!filter_->nativeEventFilter("other", &id, &result));
  }

  void withADialogOfOursOpenTheClickGoesOnToIt() {
    QDialog dialog(window_.get());
    // Modal through show(), not exec(), which would block here until the dialog closed.
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCursor::setPos(paste_->mapToGlobal(paste_->rect().center()));
    QVERIFY(!Ask(window_->internalWinId()));
  }

 private:
  // True when the filter declined the request, with the platform's answer.
  bool Ask(alertwell::WindowHandle window) {
    qintptr result = 0;
    const bool handled = filter_->nativeEventFilter("test", &window, &result);
    if (handled) return result == activation_.Declined();
    return false;
  }

  // Declared before the filter that uses it, so it is destroyed after it.
  FakeClickActivation activation_;
  std::unique_ptr<QWidget> window_;
  QPushButton* paste_ = nullptr;
  QLineEdit* field_ = nullptr;
  std::unique_ptr<alertwell::TypingCommandActivation> filter_;
};

QTEST_MAIN(TypingCommandActivationTest)
#include "typing_command_activation_test.moc"
