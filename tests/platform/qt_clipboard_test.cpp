// The Qt clipboard adapter: what counts as another program's text, and that
// the wait ends on it rather than at the bound.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QtTest>

#include "ui/QtClipboard.h"

using namespace std::chrono_literals;

class QtClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void setTextAndEmptying() {
    alertwell::QtClipboard clipboard;
    clipboard.SetText("Resp% = msgbox(\"x\")\r\n");
    QCOMPARE(clipboard.Text(), std::string("Resp% = msgbox(\"x\")\r\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Resp% = msgbox(\"x\")\r\n"));
    clipboard.SetText("");
    QCOMPARE(clipboard.Text(), std::string());
    clipboard.SetText("Gr\xC3\xBC\xC3\x9F" "e");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Grüße"));
  }

  void waitEndsWhenAnotherProgramPutsText_data() {
    QTest::addColumn<QString>("foreign");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("cut arrives later") << QStringLiteral("        ") << 30;
    QTest::newRow("already there") << QStringLiteral("' a\r\n") << -1;
  }
  void waitEndsWhenAnotherProgramPutsText() {
    QFETCH(QString, foreign);
    QFETCH(int, delayMs);
    alertwell::QtClipboard clipboard;
    clipboard.SetText("");
    // Another program's copy: the clipboard changes without us.
    auto other = [foreign] { QGuiApplication::clipboard()->setText(foreign); };
    if (delayMs < 0) {
      other();
    } else {
      QTimer::singleShot(delayMs, other);
    }
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(QString::fromStdString(clipboard.WaitForForeignText(2000ms)), foreign);
    QVERIFY2(elapsed.elapsed() < 1000, "the wait ran to its bound");
  }

  // A clipboard manager that takes the selection over with our own text is
  // not the other program; the wait runs to its bound and returns what is there.
  void ourOwnTextBackIsNotForeign() {
    alertwell::QtClipboard clipboard;
    clipboard.SetText("");
    QTimer::singleShot(20, [] { QGuiApplication::clipboard()->setText(QString()); });
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(clipboard.WaitForForeignText(150ms), std::string());
    QVERIFY(elapsed.elapsed() >= 140);
    QVERIFY(elapsed.elapsed() < 1500);
  }
};

QTEST_MAIN(QtClipboardTest)
#include "qt_clipboard_test.moc"
