#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "FakeDelivery.h"
#include "FakeMessageService.h"
#include "TestFiles.h"
#include "ui/AppContext.h"
#include "ui/HeaderEditor.h"
#include "ui/HeaderEditorLayout.h"

using namespace alertwell;
using alertwell::testing::FakeClipboard;
using alertwell::testing::FakeMessageService;

namespace {
const auto& Write = alertwell::testing::WriteFile;
const auto& Read = alertwell::testing::ReadFile;
}  // namespace

class HeaderEditorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QTemporaryDir> dataDir_;
  FakeMessageService messages_;
  FakeClipboard clipboard_;
  AppContext ctx_;
  std::unique_ptr<HeaderEditor> dlg_;

  // In the system's own spelling, as the program names its folder.
  std::string file() {
    return QDir::toNativeSeparators(dir_->filePath("header.txt")).toStdString();
  }
  // Reports a failure to the caller, whose QVERIFY ends the test.
  [[nodiscard]] bool open() {
    dlg_ = std::make_unique<HeaderEditor>(ctx_);
    dlg_->show();
    dlg_->activateWindow();
    return QTest::qWaitForWindowActive(dlg_.get());
  }
  template <typename T>
  T* w(const char* name) {
    T* found = dlg_->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
  }
  QPlainTextEdit* text() { return w<QPlainTextEdit>("txtHeader"); }
  void select(int from, int to) {
    QTextCursor c = text()->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    text()->setTextCursor(c);
  }
  void press(const char* name) { w<QAbstractButton>(name)->click(); }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dataDir_ = std::make_unique<QTemporaryDir>();
    messages_ = FakeMessageService();
    clipboard_ = FakeClipboard();
    ctx_ = AppContext();
    ctx_.programDir = QDir::toNativeSeparators(dir_->path()).toStdString();
    ctx_.dataDir = dataDir_->path().toStdString();
    ctx_.messages = &messages_;
    ctx_.clipboard = &clipboard_;
  }
  void cleanup() { dlg_.reset(); }

  void readsEveryLineEndAndEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("' a\r\n' b\r\n") << QString("' a\n' b\n");
    QTest::newRow("LF") << QByteArray("' a\n' b") << QString("' a\n' b");
    QTest::newRow("Windows-1252") << QByteArray("' \xE9t\xE9 \x80") << QString::fromUtf8("' été €");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF' \xC3\xA9") << QString::fromUtf8("' é");
  }
  void readsEveryLineEndAndEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    Write(file(), bytes.toStdString());
    QVERIFY(open());
    QCOMPARE(text()->toPlainText(), shown);
    QCOMPARE(QApplication::focusWidget(), text());
  }

  void savingUnchangedTextKeepsTheFile() {
    const std::string original = "'---\r\n' Created: %DATE% %TIME%\r\n'\xC2\xA0nbsp\r\n\r\n";
    Write(file(), original);
    for (int round = 0; round < 2; ++round) {
      QVERIFY(open());
      press("butOK");
      QVERIFY(!dlg_->isVisible());
      QCOMPARE(Read(file()), original);
    }
  }

  void okWithoutAFileCreatesItWithCrLf() {
    Write(ctx_.dataDir + "/header.txt", "' shipped");
    QVERIFY(open());
    QCOMPARE(text()->toPlainText(), QString("' shipped"));  // the sample to start from
    text()->setPlainText("' one\n' two");
    press("butOK");
    QCOMPARE(Read(file()), std::string("' one\r\n' two"));
    QCOMPARE(Read(ctx_.dataDir + "/header.txt"), std::string("' shipped"));
  }

  void longDateBox_data() {
    QTest::addColumn<int>("inMemory");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("2") << 2 << false;
  }
  void longDateBox() {
    QFETCH(int, inMemory);
    QFETCH(bool, ticked);
    ctx_.settings.LongDate = static_cast<std::int16_t>(inMemory);
    QVERIFY(open());  // no header.txt: empty text, box set all the same
    QVERIFY(text()->toPlainText().isEmpty());
    QCOMPARE(w<QCheckBox>("chkLongDate")->isChecked(), ticked);
    w<QCheckBox>("chkLongDate")->setChecked(!ticked);
    press("butOK");
    QCOMPARE(int(ctx_.settings.LongDate), ticked ? 0 : 1);
  }

  void cancelTouchesNothing() {
    Write(file(), "kept");
    ctx_.settings.LongDate = 1;
    QVERIFY(open());
    text()->setPlainText("changed");
    w<QCheckBox>("chkLongDate")->setChecked(false);
    QTest::keyClick(text(), Qt::Key_Escape);
    QVERIFY(!dlg_->isVisible());
    QCOMPARE(Read(file()), std::string("kept"));
    QCOMPARE(ctx_.settings.LongDate, 1);
  }

  void readOnlyFileIsRefusedAndTheEditorStays() {
    Write(file(), "kept");
    std::filesystem::permissions(file(), std::filesystem::perms(0444));  // read-only on Windows
    ctx_.settings.LongDate = 1;
    QVERIFY(open());
    text()->setPlainText("new text");
    w<QCheckBox>("chkLongDate")->setChecked(false);
    press("butOK");
    QVERIFY(dlg_->isVisible());
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text,
             "Cannot write to file " + file() + ". Check if the file is not on read-only media.");
    QCOMPARE(messages_.boxes[0].style, 16);
    QCOMPARE(messages_.boxes[0].title, std::string("Alertwell"));
    QVERIFY(messages_.boxes[0].beepedBefore);
    QCOMPARE(text()->toPlainText(), QString("new text"));
    QCOMPARE(ctx_.settings.LongDate, 1);
    press("butCancel");
    QVERIFY(!dlg_->isVisible());
    QCOMPARE(Read(file()), std::string("kept"));
  }

  void insertButtonsReplaceTheSelection() {
    Write(file(), "' Date: abc!");
    QVERIFY(open());
    select(8, 11);
    press("butDate");
    press("butTime");
    QCOMPARE(text()->toPlainText(), QString("' Date: %DATE%%TIME%!"));
    QCOMPARE(text()->textCursor().position(), 20);
    QVERIFY(!text()->textCursor().hasSelection());
  }

  void clipboardButtonsWorkOnTheSelection() {
    Write(file(), "one\ntwo three");
    QVERIFY(open());
    select(2, 7);
    press("butCopy");
    QCOMPARE(clipboard_.text, std::string("e\r\ntwo"));  // CR LF on the clipboard
    press("butCut");
    QCOMPARE(text()->toPlainText(), QString("on three"));
    select(0, 0);
    press("butCopy");
    QCOMPARE(clipboard_.text, std::string());  // empty selection copies empty text

    clipboard_.text = "A\r\nB";
    select(3, 8);
    press("butPaste");
    QCOMPARE(text()->toPlainText(), QString("on A\nB"));
    QCOMPARE(text()->textCursor().position(), 6);
    clipboard_.text = "";  // what a clipboard holding an image gives
    select(0, 3);
    press("butPaste");
    QCOMPARE(text()->toPlainText(), QString("A\nB"));
  }

  void hugeOrBinaryFilesOpen_data() {
    QTest::addColumn<int>("kilobytes");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("binary, 1 MB") << 1024 << true << true;
    QTest::newRow("one line, 1 MB") << 1024 << false << true;
    QTest::newRow("binary, 10 MB") << 10240 << true << false;
    QTest::newRow("one line, 10 MB") << 10240 << false << false;
  }
  void hugeOrBinaryFilesOpen() {
    QFETCH(int, kilobytes);
    QFETCH(bool, binary);
    QFETCH(bool, loaded);
    std::string big;
    const std::size_t size = static_cast<std::size_t>(kilobytes) << 10;
    big.reserve(size);
    for (unsigned i = 0; big.size() < size; ++i)
      big += binary ? static_cast<char>((i * 131u) & 0xFF) : 'x';
    Write(file(), big);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(open());
    QCoreApplication::processEvents();
    QCOMPARE(text()->toPlainText().isEmpty(), !loaded);
    QVERIFY2(clock.elapsed() < 20000, "the editor froze laying out the text");
    if (!loaded) {
      // A file too large to show is never replaced by the empty editor.
      QVERIFY(text()->isReadOnly());
      ctx_.settings.LongDate = 1;
      w<QAbstractButton>("chkLongDate")->setChecked(false);
      press("butOK");
      QVERIFY(!dlg_->isVisible());
      QVERIFY(messages_.boxes.empty());
      QCOMPARE(ctx_.settings.LongDate, std::int16_t{0});
      QVERIFY(Read(file()) == big);
    }
  }

  void enterWorksOnlyTheFocusedButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("OK") << "butOK" << true << true;
    QTest::newRow("Cancel") << "butCancel" << true << false;
    QTest::newRow("check box after OK") << "chkLongDate" << false << false;
  }
  void enterWorksOnlyTheFocusedButton() {
    QFETCH(QString, focus);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    Write(file(), "old");
    QVERIFY(open());
    text()->setPlainText("new");
    w<QPushButton>("butOK")->setFocus(Qt::TabFocusReason);
    w<QWidget>(qPrintable(focus))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dlg_->isVisible(), !closes);
    QCOMPARE(Read(file()), std::string(saved ? "new" : "old"));
  }

  void focusOrderAndEnterInTheText() {
    QVERIFY(open());
    const QStringList expected = {"txtHeader", "chkLongDate", "butOK",   "butCancel", "butCut",
                                  "butCopy",   "butPaste",    "butTime", "butDate"};
    QStringList chain;
    QWidget* at = text();
    do {
      if (expected.contains(at->objectName())) chain << at->objectName();
      at = at->nextInFocusChain();
    } while (at != text());
    QCOMPARE(chain, expected);
    QCheckBox* longDate = w<QCheckBox>("chkLongDate");
    QVERIFY(longDate->sizeHint().width() <= longDate->width());  // caption not cut
    QTest::keyClicks(text(), "a");
    QTest::keyClick(text(), Qt::Key_Return);
    QTest::keyClicks(text(), "b");
    QVERIFY(dlg_->isVisible());  // Enter is a new line, not OK
    QCOMPARE(text()->toPlainText(), QString("a\nb"));
  }

  // The layout table is the one statement of the designed places: every
  // control it names is there, where it says (the check box may only grow
  // about its middle for a larger font), inside the dialog.
  void everyControlSitsWhereTheLayoutPutsIt() {
    QVERIFY(open());
    QCOMPARE(dlg_->size(), QSize(Px(kHeaderEditorWidth), Px(kHeaderEditorHeight)));
    for (const ControlPlace& place : kHeaderEditorLayout) {
      const QString name = QString::fromLatin1(place.name.data(), place.name.size());
      auto* c = dlg_->findChild<QWidget*>(name);
      QVERIFY2(c != nullptr, qPrintable(name));
      const QRect designed = TwipsRect(place.left, place.top, place.width, place.height);
      if (name == "chkLongDate") QCOMPARE(c->geometry().left(), designed.left());
      else QCOMPARE(c->geometry(), designed);
      QVERIFY2(dlg_->rect().contains(c->geometry()), qPrintable(name));
    }
  }
};

QTEST_MAIN(HeaderEditorTest)
#include "header_editor_test.moc"
