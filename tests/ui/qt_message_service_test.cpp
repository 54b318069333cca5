// The message service turns Windows style values into a QMessageBox and the
// pressed button back into the Windows answer. Each box is inspected and
// answered from the event loop, so no test waits for a person.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "model/MessageService.h"
#include "ui/QtMessageService.h"

using alertwell::QtMessageService;

namespace {

struct Seen {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  Qt::WindowModality modality = Qt::NonModal;
  bool onTop = false;
  int width = 0;
  int titleWidth = 0;  // the title in the bold font of title bars
};

// Shows one box; `answer` acts on it (clicks a button or presses a key).
int ShowAndAnswer(const std::string& text, int style, const std::string& title, Seen& seen,
                  std::function<void(QMessageBox*)> answer) {
  QTimer::singleShot(0, [&seen, answer = std::move(answer)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      qWarning("no message box is up");
      return;
    }
    seen.buttons = box->standardButtons();
    seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                              : QMessageBox::NoButton;
    seen.icon = box->icon();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    seen.modality = box->windowModality();
    seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.width = box->width();
    QFont bold = box->font();
    bold.setBold(true);
    seen.titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    answer(box);
  });
  QtMessageService service;
  return service.Show(text, style, title);
}

std::function<void(QMessageBox*)> Press(QMessageBox::StandardButton which) {
  return [which](QMessageBox* box) { box->button(which)->click(); };
}

}  // namespace

class QtMessageServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void styleValuesBuildTheBox_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    using B = QMessageBox;
    QTest::newRow("OK alone") << 0 << int(B::Ok) << int(B::Ok) << int(B::NoIcon) << int(B::Ok) << 1;
    QTest::newRow("OK Cancel, stop")
        << 17 << int(B::Ok | B::Cancel) << int(B::Ok) << int(B::Critical) << int(B::Cancel) << 2;
    QTest::newRow("abort retry ignore, question, second")
        << 2 + 32 + 256 << int(B::Abort | B::Retry | B::Ignore) << int(B::Retry)
        << int(B::Question) << int(B::Ignore) << 5;
    QTest::newRow("yes no cancel, exclamation, third")
        << 3 + 48 + 512 << int(B::Yes | B::No | B::Cancel) << int(B::Cancel) << int(B::Warning)
        << int(B::No) << 7;
    QTest::newRow("yes no, information, second")
        << 4 + 64 + 256 << int(B::Yes | B::No) << int(B::No) << int(B::Information) << int(B::Yes) << 6;
    QTest::newRow("retry cancel, third of two falls back to the first")
        << 5 + 512 << int(B::Retry | B::Cancel) << int(B::Retry) << int(B::NoIcon) << int(B::Retry) << 4;
    QTest::newRow("OK alone with the third default") << 512 << int(B::Ok) << int(B::Ok) << int(B::NoIcon)
                                                     << int(B::Ok) << 1;
  }
  void styleValuesBuildTheBox() {
    QFETCH(int, style);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, icon);
    QFETCH(int, press);
    QFETCH(int, answer);
    Seen seen;
    const int got = ShowAndAnswer("text", style, "Title", seen,
                                  Press(static_cast<QMessageBox::StandardButton>(press)));
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(int(seen.defaultButton), defaultButton);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(got, answer);
    QCOMPARE(seen.title, QStringLiteral("Title"));
    QVERIFY(!seen.onTop);
  }

  void systemModalIsAboveEverything() {
    Seen seen;
    ShowAndAnswer("x", 4096, "t", seen, Press(QMessageBox::Ok));
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(seen.onTop);
  }

  void textIsShownAsItIs() {
    // No markup is interpreted; CR LF is one line break; no title: ours.
    Seen seen;
    ShowAndAnswer("<b>bold</b>\r\nnext", 0, "", seen, Press(QMessageBox::Ok));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.text, QStringLiteral("<b>bold</b>\nnext"));
    QCOMPARE(seen.title, QStringLiteral("Alertwell"));
  }

  void aShortTextGetsABoxWideEnoughForItsTitle() {
    Seen seen;
    ShowAndAnswer("ok", 64, "A caption that is much longer than the message", seen,
                  Press(QMessageBox::Ok));
    QVERIFY2(seen.width >= seen.titleWidth + 100, qPrintable(QString::number(seen.width)));
  }

  void escapeAnswersCancelOrTheLoneOK_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes no cancel") << 3 << 2;
    QTest::newRow("OK cancel") << 1 << 2;
    QTest::newRow("OK alone") << 0 << 1;
  }
  void escapeAnswersCancelOrTheLoneOK() {
    QFETCH(int, style);
    QFETCH(int, answer);
    Seen seen;
    const int got = ShowAndAnswer("x", style, "t", seen,
                                  [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(got, answer);
  }

  // The flags beyond the designer's toggles, as far as Qt's box shows them.
  void helpButtonStaysOpenAndCanBeTheFourthDefault() {
    Seen seen;
    bool openAfterHelp = false;
    // Help stands fourth after three buttons; with fewer the first is the default.
    const int got = ShowAndAnswer("x", 3 + 768 + 16384, "t", seen, [&](QMessageBox* box) {
      box->button(QMessageBox::Help)->click();  // Windows asks the owner for help; the box stays
      openAfterHelp = box->isVisible();
      box->button(QMessageBox::No)->click();
    });
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Help);
    QCOMPARE(seen.defaultButton, QMessageBox::Help);
    QVERIFY(openAfterHelp);
    QCOMPARE(got, 7);
    ShowAndAnswer("x", 4 + 768 + 16384, "t", seen, Press(QMessageBox::Yes));
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    // OK alone with Help: Escape still answers OK.
    QCOMPARE(ShowAndAnswer("x", 16384, "t", seen,
                           [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }),
             1);
  }

  void rightAlignedAndRightToLeftText() {
    Seen seen;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Alignment alignment;
    auto look = [&](QMessageBox* box) {
      direction = box->layoutDirection();
      alignment = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->alignment();
      box->button(QMessageBox::Ok)->click();
    };
    ShowAndAnswer("x", 524288, "t", seen, look);
    QCOMPARE(direction, Qt::LeftToRight);
    QVERIFY(alignment & Qt::AlignRight);
    ShowAndAnswer("x", 1048576, "t", seen, look);
    QCOMPARE(direction, Qt::RightToLeft);
    QVERIFY(!(alignment & Qt::AlignRight));
  }
};

QTEST_MAIN(QtMessageServiceTest)
#include "qt_message_service_test.moc"
