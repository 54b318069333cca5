// Read back in the main window: the shortcut and the context menu's entry
// load a MsgBox call from the clipboard as a new, unsaved design; a call
// that cannot be read is told and changes nothing.
#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

#include "MainWindowHarness.h"
#include "model/MessageService.h"

using alertwell::IdCancel;
using alertwell::testing::MainWindowHarness;

namespace {

const QByteArray kSettings =
    "[Settings 32]\nAlwaysOnTop=0\n"
    "[Templates]\nTemplateCount=1\nTemplate000=beta|Beta app|Second%NL% line|2|3|1|1\n";

const char* const kGenerated =
    "\tMsg$ = \"Save changes?\" & vbLf & \"They will be lost.\"\r\n"
    "\tCapt$ = \"Save\"\r\n\tBeep\r\n"
    "\tResp% = msgbox(Msg$, vbInformation + vbRetryCancel + vbDefaultButton3 + vbSystemModal, Capt$)\r\n"
    "\tSelect Case Resp%\r\n\t\tCase vbRetry\r\n\t\t\t' your code for RETRY button\r\n\tEnd Select\r\n";

// What the window shows: name, message, caption, icon element (-1 none),
// button set, default button, system-modal.
QString Shown(MainWindowHarness& h) {
  int icon = -1;
  for (int i = 3; i >= 0; --i) {
    if (h.picture(qPrintable(QStringLiteral("butIcon%1").arg(i)))->isPressed()) icon = i;
  }
  const int defaultButton = h.picture("butDefault3")->isPressed()   ? 3
                            : h.picture("butDefault2")->isPressed() ? 2
                                                                    : 1;
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
      .arg(h.templates()->lineEdit()->text(), h.text("txtMessage")->text(),
           h.text("txtCaption")->text())
      .arg(icon)
      .arg(h.combo("cmbButtons")->currentIndex())
      .arg(defaultButton)
      .arg(h.picture("butModal")->isPressed() ? 1 : 0);
}

QAction* ReadBackAction(MainWindowHarness& h) {
  return h.window->findChild<QAction*>(QStringLiteral("actReadBack"));
}

}  // namespace

class ReadBackTest : public QObject {
  Q_OBJECT

 private slots:
  void theShortcutLoadsTheClipboardAsANewDesign() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kSettings));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    h.clipboard.text = kGenerated;

    QTest::keyClick(h.templates()->lineEdit(), Qt::Key_R, Qt::ControlModifier);

    QCOMPARE(Shown(h), QStringLiteral("Untitled|Save changes?%NL% They will be lost.|Save|3|5|3|1"));
    QVERIFY(h.messages.boxes.empty());
    QVERIFY(h.window->store().isNewDesign);
    // Unsaved: the template it replaced is as it was, and closing asks.
    QVERIFY(h.window->store().IsChanged());
    QCOMPARE(std::string(h.window->store().records[0].message()), std::string("Second%NL% line"));
  }

  void theContextMenuNamesItWithItsShortcut() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QAction* action = ReadBackAction(h);
    QVERIFY(action != nullptr);
    QVERIFY(h.window->findChild<QMenu*>(QStringLiteral("mnuWindow"))->actions().contains(action));
    QCOMPARE(action->text(), QStringLiteral("&Read back MsgBox call"));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  }

  void aCallThatCannotBeReadIsToldAndChangesNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kSettings));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    const QString before = Shown(h);
    h.clipboard.text = "MsgBox sPrompt, vbYesNo";

    ReadBackAction(h)->trigger();

    QCOMPARE(Shown(h), before);
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text,
             std::string("Can't read this MsgBox call back into the designer:\r\n\r\n"
                         "The prompt of the MsgBox call on line 1 uses sPrompt, which the text "
                         "does not set.\r\n\r\nThe design is as it was."));
    QCOMPARE(h.messages.boxes[0].style, 48);
    QVERIFY(h.messages.boxes[0].beepedBefore);
    QVERIFY(!h.window->store().IsChanged());
  }

  void aChangedDesignIsAskedAboutFirst() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kSettings));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    h.text("txtCaption")->setText(QStringLiteral("Changed"));
    const QString before = Shown(h);
    h.clipboard.text = kGenerated;
    h.messages.Script({IdCancel});

    ReadBackAction(h)->trigger();

    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text,
             std::string("The template \"beta\" is changed. Do you want to save it now?"));
    QCOMPARE(Shown(h), before);
  }
};

QTEST_MAIN(ReadBackTest)
#include "read_back_test.moc"
