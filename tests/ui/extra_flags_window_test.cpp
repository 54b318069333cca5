// The designer's extra flags, the prompt-limit warning and the answer-block
// choice, on the real windows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "MainWindowHarness.h"
#include "model/GeneratorSettings.h"
#include "model/IniFile.h"
#include "ui/ConfigDialog.h"
#include "ui/ExtraFlagsChooser.h"

using namespace alertwell;
using alertwell::testing::MainWindowHarness;

namespace {

ExtraFlagsChooser* Chooser(MainWindowHarness& h) { return h.find<ExtraFlagsChooser>("butExtraFlags"); }

// Chooses a flag from the menu as the user does.
// False when the menu has no such flag; the caller's QVERIFY ends the test.
[[nodiscard]] bool Choose(MainWindowHarness& h, const char* vbName) {
  QAction* action = Chooser(h)->flagsMenu()->findChild<QAction*>(QString::fromLatin1(vbName));
  if (action == nullptr) {
    qWarning("no flag %s in the menu", vbName);
    return false;
  }
  action->trigger();
  return true;
}

int TestStyle(MainWindowHarness& h) {
  h.messages.boxes.clear();
  h.Click("butTest");
  return h.messages.boxes.empty() ? -1 : h.messages.boxes.back().style;
}

}  // namespace

class ExtraFlagsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void menuIsNamedAndReachableFromTestAndTheSetList() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    ExtraFlagsChooser* chooser = Chooser(h);
    QCOMPARE(chooser->accessibleName(), QStringLiteral("More flags"));
    QCOMPARE(chooser->text(), QStringLiteral("Flags"));
    QCOMPARE(chooser->flagsMenu()->actions().size(), 5);
    for (const char* name : {"butTest", "cmbButtons"}) {
      QCOMPARE(h.window->findChild<QWidget*>(name)->contextMenuPolicy(), Qt::CustomContextMenu);
    }
    QVERIFY(Choose(h, "vbMsgBoxHelpButton"));
    QVERIFY(Choose(h, "vbMsgBoxRtlReading"));
    QCOMPARE(chooser->text(), QStringLiteral("Flags (2)"));
    h.combo("cmbButtons")->setCurrentIndex(4);
    QCOMPARE(TestStyle(h), 4 + 16384 + 1048576);
  }

  void fourthDefaultAndTheToggleDefaultsExcludeEachOther() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.ClickPicture("butDefault2");
    QVERIFY(Choose(h, "vbDefaultButton4"));
    QVERIFY(!h.picture("butDefault2")->isPressed());
    QCOMPARE(TestStyle(h), 768);
    h.ClickPicture("butDefault3");
    QCOMPARE(Chooser(h)->flags(), 0);
    QCOMPARE(TestStyle(h), 512);
  }

  void savedWithTheTemplateClearedByNewAndBackAfterARestart() {
    QString folder;
    QTemporaryDir keep;
    {
      MainWindowHarness h(keep.path());
      QVERIFY(h.Start());
      QVERIFY(Choose(h, "vbMsgBoxRight"));
      QVERIFY(Choose(h, "vbMsgBoxSetForeground"));
      h.TypeName(QStringLiteral("Aligned"));
      h.Click("butSave");
      h.Click("butNew");  // unchanged since saving: no question
      QCOMPARE(Chooser(h)->flags(), 0);
      QVERIFY(h.Close());
      const QByteArray ini = h.ReadIni();
      QVERIFY2(ini.contains("Template000=Aligned|||4|0|0|0"), ini.constData());
      QVERIFY2(ini.contains("[Template Flags]\r\nFlags000=Aligned|589824"), ini.constData());
    }
    MainWindowHarness h(keep.path());
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("Aligned")));
    QCOMPARE(Chooser(h)->flags(), 524288 | 65536);
    QVERIFY(!h.window->store().IsChanged());
    QVERIFY(Choose(h, "vbMsgBoxRight"));
    QVERIFY(h.window->store().IsChanged());
  }

  void promptOverTheLimitIsFlagged() {
    MainWindowHarness h;
    const QByteArray near(1023, 'x');
    QVERIFY(h.WriteIni("[Templates]\r\nTemplate000=Long||" + near + "%NL% |4|0|0|0\r\n"
               "Template001=Fits||" + near + "x|4|0|0|0\r\nTemplateCount=2\r\n"));
    QVERIFY(h.Start());
    auto* warning = h.find<QLabel>("lblPromptLimit");
    QVERIFY(!warning->isVisible());
    QVERIFY(h.Pick(QStringLiteral("Long")));  // 1,023 characters and a line break of two
    QVERIFY(warning->isVisible());
    QVERIFY(warning->toolTip().contains(QStringLiteral("1,024")));
    QVERIFY(h.Pick(QStringLiteral("Fits")));  // exactly the limit
    QVERIFY(!warning->isVisible());
  }

  void configurationChoosesTheAnswerBlock() {
    MainWindowHarness h;
    h.ctx.iniPath = h.iniPath().toStdString();
    ConfigDialog dialog(h.ctx);
    auto* style = dialog.findChild<QComboBox*>(QStringLiteral("cmbRespStyle"));
    QCOMPARE(style->currentIndex(), 0);
    QCOMPARE(style->accessibleName(), QStringLiteral("Answer block"));
    style->setCurrentIndex(1);
    auto* block = dialog.findChild<QCheckBox*>(QStringLiteral("chkRespIfBlock"));
    block->setChecked(false);
    QVERIFY(!style->isEnabled());
    block->setChecked(true);
    dialog.accept();
    QCOMPARE(h.ctx.settings.RespStyle, ResponseStyle::IfElseIf);
    GeneratorSettings reread;
    LoadSettings(IniFile(h.ctx.iniPath), nullptr, reread);
    QCOMPARE(reread.RespStyle, ResponseStyle::IfElseIf);
  }
};

QTEST_MAIN(ExtraFlagsWindowTest)
#include "extra_flags_window_test.moc"
