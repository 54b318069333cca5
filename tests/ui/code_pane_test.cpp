// The code pane: it shows exactly what Copy delivers, follows every control
// and the configuration, fits both layouts, and its shown state is kept in
// the settings file without changing a file whose pane was never shown.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include "MainWindowHarness.h"
#include "codegen/CodeGenerator.h"
#include "model/TemplateStore.h"
#include "ui/CodeHighlighter.h"
#include "ui/CodePane.h"
#include "ui/Twips.h"

using alertwell::CodePane;
using alertwell::Px;
using alertwell::testing::MainWindowHarness;

namespace {

CodePane* PaneOf(const MainWindowHarness& h) {
  return h.window->findChild<CodePane*>(QStringLiteral("txtCode"));
}

// What the user gets by selecting the whole pane and copying it.
QString CopiedFromPane(CodePane* pane) {
  pane->selectAll();
  pane->copy();
  return QGuiApplication::clipboard()->text();
}

QString Expected(const MainWindowHarness& h) {
  const alertwell::MessageBoxDesign design = alertwell::CurrentDesign(h.window->designControls());
  return QString::fromStdString(alertwell::GenerateCode(design, h.ctx.settings));
}

}  // namespace

class CodePaneTest : public QObject {
  Q_OBJECT

 private slots:
  void paneHoldsWhatCopyPutsOnTheClipboard_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("buttonSet");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<bool>("modal");
    QTest::newRow("defaults, the worked example")
        << QByteArray() << "Save changes?\nUnsaved changes will be lost."
        << "Save"
        << "butIcon1" << 3 << "butDefault2" << false;
    QTest::newRow("variables, VB3 constants, no indent")
        << QByteArray("UseVar=1\nPlatform=1\nBaseTabs=0\n") << "Say \"hi\""
        << "A \"quoted\" title"
        << "butIcon0" << 2 << "butDefault3" << true;
    QTest::newRow("numbers, no block, no extra line, deep indent")
        << QByteArray("UseConst=0\nRespIfBlock=0\nLastCommand=\nBaseTabs=7\nTabsWidth=8\n")
        << "\n\nx\n"
        << ""
        << "" << 4 << "" << false;
    QTest::newRow("numbered answers, own names, empty linefeed")
        << QByteArray("UseVar=1\nRespConst=0\nVarMsg=m\nVarCapt=c\nVarResp=r\nVarNL=vbCrLf\n") << ""
        << ""
        << "butIcon3" << 1 << "butDefault2" << false;
    QTest::newRow("third platform, blank design")
        << QByteArray("Platform=3\nLastCommand=DoEvents\n") << ""
        << "   "
        << "" << 0 << "" << false;
    QTest::newRow("the longest message")
        << QByteArray("UseVar=1\n") << QString(255, QLatin1Char('w'))
        << QString(300, QLatin1Char('c')) << "butIcon2" << 5 << "butDefault2" << true;
  }
  void paneHoldsWhatCopyPutsOnTheClipboard() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QString, icon);
    QFETCH(int, buttonSet);
    QFETCH(QString, defaultButton);
    QFETCH(bool, modal);
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nDirectPaste=0\nSoundOnCopy=0\nCodePane=1\n" + settings));
    QVERIFY(h.Start());
    CodePane* pane = PaneOf(h);
    QVERIFY(pane->isVisible());

    // Typed as the user types: Ctrl+Enter makes the line-break marker.
    const QStringList lines = message.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(h.text("txtMessage"), Qt::Key_Return, Qt::ControlModifier);
      QTest::keyClicks(h.text("txtMessage"), lines[i]);
    }
    QTest::keyClicks(h.text("txtCaption"), caption);
    if (!icon.isEmpty()) h.ClickPicture(icon.toLatin1().constData());
    h.combo("cmbButtons")->setCurrentIndex(buttonSet);
    if (!defaultButton.isEmpty()) h.ClickPicture(defaultButton.toLatin1().constData());
    if (modal) h.ClickPicture("butModal");

    h.Click("butCopy");
    const QString delivered = QString::fromStdString(h.clipboard.text);
    QVERIFY(!delivered.isEmpty());
    QCOMPARE(QString::fromStdString(pane->code()), delivered);
    QCOMPARE(CopiedFromPane(pane), delivered);
    // Tabs are drawn at the IDE's tab width.
    QCOMPARE(pane->tabStopDistance(),
             h.ctx.settings.TabsWidth * pane->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  }

  // Each marked run of the line is coloured as the kind its letter names
  // (k keyword, s string, c comment, n number); blanks in the mask are plain.
  void highlighterColoursEachKind_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("mask");
    QTest::newRow("call") << "r = MsgBox(\"it''s \"\"x\"\" 5\", 291)"
                          << "    kkkkkk sssssssssssssss  nnn ";
    QTest::newRow("numbered case") << "Case 6 'Yes"
                                   << "kkkk n cccc";
    QTest::newRow("names keep their digits") << "vbDefaultButton2 + &H20"
                                             << "                   nnnn";
    QTest::newRow("rem") << "Rem a \"note\""
                         << "cccccccccccc";
    QTest::newRow("unclosed literal") << "x = \"open"
                                      << "    sssss";
  }
  void highlighterColoursEachKind() {
    QFETCH(QString, line);
    QFETCH(QString, mask);
    QTextDocument doc;
    alertwell::CodeHighlighter highlighter(&doc);
    doc.setPlainText(line);
    highlighter.rehighlight();
    QTextCharFormat kinds[4];
    const QString letters = QStringLiteral("kscn");
    const QString samples[] = {"Select", "\"a\"", "' c", "12"};
    for (int i = 0; i < 4; ++i) {
      QTextDocument sample;
      alertwell::CodeHighlighter sampleHighlighter(&sample);
      sample.setPlainText(samples[i]);
      sampleHighlighter.rehighlight();
      kinds[i] = sample.firstBlock().layout()->formats().value(0).format;
    }
    QString seen(line.size(), QLatin1Char(' '));
    for (const QTextLayout::FormatRange& range : doc.firstBlock().layout()->formats()) {
      for (int i = 0; i < 4; ++i) {
        if (range.format.foreground() == kinds[i].foreground()) {
          for (int at = range.start; at < range.start + range.length; ++at) seen[at] = letters[i];
        }
      }
    }
    QCOMPARE(seen, mask);
  }

  void paneFollowsEveryControlAndTheConfiguration() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(
        "[Settings 32]\nAlwaysOnTop=0\n[Templates]\nTemplateCount=1\n"
        "Template000=Kept|Kept app|Kept text|2|3|1|1\n"));
    QVERIFY(h.Start());
    QVERIFY(PaneOf(h) == nullptr || !PaneOf(h)->isVisible());  // made when first shown
    QTest::keyClick(h.window.get(), Qt::Key_F6);
    CodePane* pane = PaneOf(h);
    QVERIFY(pane != nullptr && pane->isVisible());

    auto follows = [&](const char* step) {
      QVERIFY2(QString::fromStdString(pane->code()) == Expected(h), step);
    };
    follows("shown");
    QTest::keyClicks(h.text("txtMessage"), QStringLiteral("a"));
    follows("a key in the message");
    QTest::keyClick(h.text("txtMessage"), Qt::Key_Return, Qt::ControlModifier);
    follows("a line break");
    QTest::keyClicks(h.text("txtCaption"), QStringLiteral("t"));
    follows("a key in the caption");
    h.ClickPicture("butIcon2");
    follows("an icon");
    h.ClickPicture("butIcon2");
    follows("the icon released");
    QTest::keyClick(h.combo("cmbButtons"), Qt::Key_Down);
    follows("a button set");
    h.ClickPicture("butDefault3");
    follows("a default button");
    h.ClickPicture("butModal");
    follows("system modal");
    QVERIFY(h.Pick(QStringLiteral("Kept")));
    QVERIFY(QString::fromStdString(pane->code()).contains(QStringLiteral("Kept text")));
    follows("a template");
    h.Click("butNew");
    follows("a new design");

    // The configuration dialog's OK changes the code at once.
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog != nullptr);
      dialog->findChild<QCheckBox*>(QStringLiteral("chkUseVar"))->setChecked(true);
      dialog->findChild<QPushButton*>(QStringLiteral("butOK"))->click();
    });
    h.ClickPicture("butConfig");
    QCOMPARE(h.ctx.settings.UseVar, 1);
    QVERIFY(QString::fromStdString(pane->code()).contains(QStringLiteral("Msg$ = ")));
    follows("the configuration");

    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    QTest::keyClick(h.window.get(), Qt::Key_F6);
    QVERIFY(!pane->isVisible());
  }

  void paneFitsBothLayouts() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    const QSize specified = h.window->size();
    h.window->ShowCodePane(true);
    CodePane* pane = PaneOf(h);
    for (bool full : {true, false}) {
      if (h.window->isFullLayout() != full) h.ClickPicture("butTemplate");
      const QRect area = h.window->rect();
      QVERIFY(area.contains(pane->geometry()));
      QCOMPARE(pane->geometry().bottom() + 1 + Px(75), area.height());
      QCOMPARE(area.height(), full ? specified.height() : Px(1950));
      // Right of every designed control.
      for (QWidget* w : h.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != pane && w->isVisible())
          QVERIFY2(w->geometry().right() < pane->x(), qPrintable(w->objectName()));
      }
    }
    // Code wider and taller than the pane scrolls.
    h.window->designControls().SetMessageText(std::string(200, 'w'));
    h.window->designControls().SetCaptionText("t");
    h.combo("cmbButtons")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QVERIFY(pane->horizontalScrollBar()->isVisible());
    QVERIFY(pane->verticalScrollBar()->isVisible());
    h.window->ShowCodePane(false);
    QCOMPARE(h.window->width(), specified.width());
    QVERIFY(!pane->isVisible());
  }

  // Shown near the screen's right edge, the wider window moves left rather
  // than grow past the edge.
  void showingThePaneKeepsTheWindowOnItsScreen() {
    MainWindowHarness h;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int nearTheEdge = area.right() - Px(alertwell::kClientWidth) - 20;
    QVERIFY(h.WriteIni("[Settings 32]\nWindowX=" + QByteArray::number(nearTheEdge * 15) +
                       "\nWindowY=1500\n"));
    QVERIFY(h.Start());
    QCOMPARE(h.window->x(), nearTheEdge);
    QTest::keyClick(h.window.get(), Qt::Key_F6);
    QVERIFY(h.window->codePaneShown());
    QVERIFY2(area.contains(h.window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(h.window->x())
                                                                      .arg(h.window->y())
                                                                      .arg(h.window->width())
                                                                      .arg(h.window->height())));
    QCOMPARE(h.window->y(), 100);  // moved left only
  }

  // A typical call, a prompt, a title and a button set, shows whole.
  void thePaneShowsATypicalLineWhole() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.text("txtMessage")->setText(QStringLiteral("Delete the file?"));
    h.text("txtCaption")->setText(QStringLiteral("Delete"));
    h.combo("cmbButtons")->setCurrentIndex(4);
    QTest::keyClick(h.window.get(), Qt::Key_F6);
    CodePane* pane = PaneOf(h);
    QVERIFY(pane->toPlainText().contains(
        QStringLiteral("Resp% = msgbox(\"Delete the file?\", vbYesNo, \"Delete\")")));
    QCOMPARE(pane->horizontalScrollBar()->maximum(), 0);
  }

  // With the pane the window can be made wider or narrower, the pane taking
  // the difference; the designed part, its height included, stays as it is.
  void theWindowsWidthIsTheUsersWithThePane() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    const QSize specified = h.window->size();
    const QRect test = h.button("butTest")->geometry();
    h.window->ShowCodePane(true);
    QVERIFY(h.window->minimumWidth() < h.window->maximumWidth());
    QCOMPARE(h.window->minimumHeight(), specified.height());
    QCOMPARE(h.window->maximumHeight(), specified.height());
    CodePane* pane = PaneOf(h);
    for (int width : {h.window->minimumWidth(), 760}) {
      h.window->resize(width, specified.height());
      QTRY_COMPARE(h.window->width(), width);
      QCOMPARE(pane->geometry().right() + 1 + Px(75), width);
      QCOMPARE(pane->x(), Px(alertwell::kClientWidth));
      QCOMPARE(h.button("butTest")->geometry(), test);
    }
    h.window->ShowCodePane(false);
    QCOMPARE(h.window->size(), specified);
    QCOMPARE(h.window->minimumSize(), h.window->maximumSize());
  }

  void toggleHasItsNameShortcutAndMenuEntry() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    auto* toggle = h.window->findChild<QAction*>(QStringLiteral("actCode"));
    QVERIFY(toggle != nullptr);
    QVERIFY(toggle->isCheckable());
    QCOMPARE(toggle->shortcut(), QKeySequence(Qt::Key_F6));
    QVERIFY(h.window->actions().contains(toggle));
    QVERIFY(h.window->findChild<QMenu*>(QStringLiteral("mnuWindow"))->actions().contains(toggle));
    toggle->trigger();
    QVERIFY(h.window->codePaneShown() && toggle->isChecked());
    QCOMPARE(PaneOf(h)->accessibleName(), QStringLiteral("Generated code"));
    QVERIFY(PaneOf(h)->isReadOnly());
  }

  void paneIsLastInTheTabOrderAndEnterThereRunsTest() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QTest::keyClick(h.window.get(), Qt::Key_F6);
    CodePane* pane = PaneOf(h);
    QVERIFY(pane != nullptr && pane->isVisible());
    h.picture("butConfig")->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, (QStringList{"butExtraFlags", "txtCode", "cmbTemplate"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), pane);

    h.messages.boxes.clear();
    QTest::keyClick(pane, Qt::Key_Return);
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
  }

  // The state is kept under its own key; a file whose pane was never shown
  // gets no trace of it, and other keys and sections survive.
  void shownStateIsKeptInTheSettingsFile() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nAlwaysOnTop=0\nSomeoneElse=kept\n[Other]\nx=1\n"));
    QVERIFY(h.Start());
    QVERIFY(h.Close());
    QVERIFY(!h.ReadIni().contains("CodePane"));

    MainWindowHarness second(h.folder);
    QVERIFY(second.Start());
    QVERIFY(!second.window->codePaneShown());
    second.window->ShowCodePane(true);
    QVERIFY(second.Close());
    QVERIFY(second.ReadIni().contains("CodePane=1"));

    MainWindowHarness third(h.folder);
    QVERIFY(third.Start());
    QVERIFY(third.window->codePaneShown());
    QVERIFY(PaneOf(third)->isVisible());
    third.window->ShowCodePane(false);
    QVERIFY(third.Close());
    const QByteArray last = third.ReadIni();
    QVERIFY(last.contains("CodePane=0"));
    QVERIFY(last.contains("SomeoneElse=kept"));
    QVERIFY(last.contains("[Other]"));
  }
};

QTEST_MAIN(CodePaneTest)
#include "code_pane_test.moc"
