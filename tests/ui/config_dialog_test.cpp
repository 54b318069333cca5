/*
 * Drives the real configuration dialog and checks what it shows, which checks it runs when a field
 * is left, and what OK, Cancel and Help do. Fresh fakes, default settings and an empty temporary
 * folder are set up before each test. A test changes the settings first if it needs to, then opens
 * the dialog, which loads its controls from them. It then works the controls by object name and
 * reads the outcome from the settings in memory, the settings file, the recorded message boxes and
 * the two recorded callbacks.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "FakeDelivery.h"
#include "FakeMessageService.h"
#include "TestFiles.h"
#include "model/GeneratorSettings.h"
#include "model/IniFile.h"
#include "platform/PageViewer.h"
#include "ui/AppContext.h"
#include "ui/ConfigDialog.h"
#include "ui/ConfigDialogLayout.h"
#include "ui/HeaderEditor.h"

using namespace alertwell;
using alertwell::testing::FakeClipboard;
using alertwell::testing::FakeMessageService;

namespace {

// The question is compared character for character, so the line ends have to stay \r\n here on
// every platform.
const char* const kTabsQuestion =
    "Change the value of \"TAB width\" when using VB 4.0 32-bit only. Otherwise it's based on "
    "your VB environment setting \"Tab stop width\" and is changed automatically. "
    "\r\n\r\nAre you sure you want to change it?";

using alertwell::testing::ReadFile;
using alertwell::testing::WriteFile;

}  // namespace

// ctx_ holds plain pointers to the two fakes, and the dialog is built from ctx_. dlg_ is declared
// last so that it is destroyed first, while everything it may refer to still exists.
class ConfigDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  FakeMessageService messages_;
  FakeClipboard clipboard_;
  AppContext ctx_;
  // Calls are recorded in order. With the main window on top, opening the dialog adds false and
  // closing it adds true; otherwise nothing is added.
  std::vector<bool> topmostCalls_;
  // OK adds one entry with the paste setting it has just stored, and the ways of discarding add
  // none.
  std::vector<bool> captionCalls_;
  std::unique_ptr<ConfigDialog> dlg_;

  // Helpers report a failure to the caller, whose QVERIFY ends the test.
  [[nodiscard]] bool open() {
    // The controls are loaded from ctx_.settings when the dialog is made, so settings have to be
    // changed before this call. The wait matters because the tests below depend on keyboard focus,
    // which needs an active window.
    dlg_ = std::make_unique<ConfigDialog>(ctx_);
    dlg_->show();
    dlg_->activateWindow();
    return QTest::qWaitForWindowActive(dlg_.get());
  }
  template <typename T>
  T* w(const char* name) {
    T* found = dlg_->findChild<T*>(QString::fromLatin1(name));
    // A misspelt name or a wrong type stops the whole run here with the name, so callers can use
    // the result without checking for null.
    if (!found) qFatal("no control %s", name);
    return found;
  }
  QLineEdit* edit(const char* name) { return w<QLineEdit>(name); }
  QCheckBox* box(const char* name) { return w<QCheckBox>(name); }
  // A field on a hidden page cannot take the focus, so a test shows the field's page before typing
  // into it.
  void showPage(int index) { w<QTabWidget>("TabDlg")->setCurrentIndex(index); }
  // Leaves `field` for `next` the way Tab does, and lets the check run.
  [[nodiscard]] bool leave(QWidget* field, QWidget* next) {
    // If the focus were elsewhere, no field would be left and no check would run. A test expecting
    // no message would then pass without having tried anything.
    if (QApplication::focusWidget() != field) {
      qWarning("the focus is not on %s", qPrintable(field->objectName()));
      return false;
    }
    next->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    return true;
  }
  // The focus goes in before the text changes, as when a user types, and leave() relies on the
  // field still having it. setText() replaces the whole content.
  void enterInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    field->setText(text);
  }
  // click() does not move the focus as a mouse press would. A test can thus press OK without first
  // leaving the field it has just filled.
  void pressOk() { w<QPushButton>("butOK")->click(); }

 private slots:
  // The fakes are reset in place, so their addresses stay valid for ctx_. The folder is made first
  // because the paths derive from it, and no settings file is written, so a test that needs one
  // has to create it.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    messages_ = FakeMessageService();
    clipboard_ = FakeClipboard();
    ctx_ = AppContext();
    ctx_.programDir = dir_->path().toStdString();
    ctx_.iniPath = ctx_.programDir + "/Alertwell.ini";
    ctx_.messages = &messages_;
    ctx_.clipboard = &clipboard_;
    topmostCalls_.clear();
    captionCalls_.clear();
    ctx_.setMainWindowTopmost = [this](bool on) { topmostCalls_.push_back(on); };
    ctx_.setCopyCaption = [this](bool paste) { captionCalls_.push_back(paste); };
  }
  // This runs after a failed test too, so the dialog is gone before init() replaces the folder and
  // the context.
  void cleanup() { dlg_.reset(); }

  void defaultsLoadAsDocumented() {
    QVERIFY(open());
    QVERIFY(!box("chkUseVar")->isChecked());
    for (const char* f : {"txtVarCapt", "txtVarMsg", "txtVarResp"}) QVERIFY(!edit(f)->isEnabled());
    QVERIFY(edit("txtVarNL")->isEnabled());
    QVERIFY(box("chkUseConst")->isChecked());
    QVERIFY(w<QRadioButton>("optVB4Const")->isChecked());
    QVERIFY(w<QRadioButton>("optVB4Const")->isEnabled());
    QVERIFY(box("chkRespIfBlock")->isChecked());
    QVERIFY(box("chkRespConst")->isChecked() && box("chkRespConst")->isEnabled());
    QVERIFY(box("chkShowPaste")->isChecked());
    // Direct paste decides which of the two tab fields can be edited. It is on by default, so the
    // tab width is open and the base tabs are closed.
    QVERIFY(edit("txtTabsWidth")->isEnabled());
    QVERIFY(!edit("txtBaseTabs")->isEnabled());
    QVERIFY(edit("txtWavName")->isEnabled());
    QVERIFY(box("chkBeepOnTest")->isChecked());
    QVERIFY(!box("chkMinOnCopy")->isChecked());
    QCOMPARE(edit("txtVarCapt")->text(), QString("Capt$"));
    QCOMPARE(edit("txtVarNL")->text(), QString("vbLf"));
    QCOMPARE(edit("txtLastCommand")->text(), QString("Beep"));
    QCOMPARE(edit("txtWavName")->text(), QString("copy.wav"));
    QCOMPARE(edit("txtTabsWidth")->text(), QString("4"));
    QCOMPARE(edit("txtBaseTabs")->text(), QString("1"));
    QCOMPARE(w<QTabWidget>("TabDlg")->currentWidget()->objectName(), QString("pageVariables"));
    QCOMPARE(QApplication::focusWidget(), w<QPushButton>("butOK"));
    QCOMPARE(dlg_->windowTitle(), QString("Configuration"));
    // Loading alone must not set off any of the checks that belong to leaving a field.
    QVERIFY(messages_.boxes.empty());
  }

  void loadFollowsUnusualSettings() {
    ctx_.settings.UseVar = 5;  // any non-zero value is on
    ctx_.settings.UseConst = 0;
    // The dialog has only two choices for the constants, so this third value is shown as VB3. OK
    // then stores VisualBasic3, and the third value is lost.
    ctx_.settings.Platform = ConstantSet::DcNames;
    ctx_.settings.RespIfBlock = 0;
    // The stored 1 is not shown while RespIfBlock is 0. The box comes up unticked, and OK stores 0
    // from it.
    ctx_.settings.RespConst = 1;
    ctx_.settings.SoundOnCopy = 0;
    ctx_.settings.DirectPaste = 0;
    // A value outside the range 1 to 10 is loaded as it stands. The range is checked only when the
    // field is left, so -7 comes through OK unchanged.
    ctx_.settings.TabsWidth = -7;
    QVERIFY(open());
    for (const char* f : {"txtVarCapt", "txtVarMsg", "txtVarResp"}) QVERIFY(edit(f)->isEnabled());
    QVERIFY(box("chkUseVar")->isChecked());
    QVERIFY(w<QRadioButton>("optVB3Const")->isChecked());
    QVERIFY(!w<QRadioButton>("optVB3Const")->isEnabled());
    QVERIFY(!w<QRadioButton>("optVB4Const")->isEnabled());
    QVERIFY(!box("chkRespConst")->isChecked());
    QVERIFY(!box("chkRespConst")->isEnabled());
    QVERIFY(!edit("txtWavName")->isEnabled());
    QVERIFY(!edit("txtTabsWidth")->isEnabled());
    QVERIFY(edit("txtBaseTabs")->isEnabled());
    QCOMPARE(edit("txtTabsWidth")->text(), QString("-7"));

    pressOk();
    // Disabled controls are stored all the same.
    QVERIFY(ctx_.settings.Platform == ConstantSet::VisualBasic3);
    QCOMPARE(ctx_.settings.RespConst, 0);
    // The 5 loaded above was shown as a tick, and a tick is stored as 1.
    QCOMPARE(ctx_.settings.UseVar, 1);
    QCOMPARE(ctx_.settings.UseConst, 0);
    QCOMPARE(ctx_.settings.TabsWidth, -7);
  }

  void dependencyRules() {
    QVERIFY(open());
    showPage(0);
    QCheckBox* block = box("chkRespIfBlock");
    QCheckBox* respConst = box("chkRespConst");
    // The stored value is still 1, so from here on the tick and the setting differ. The checks
    // below can then tell which of them the dialog uses.
    respConst->setChecked(false);
    block->setChecked(false);
    QVERIFY(!respConst->isEnabled());
    QVERIFY(!respConst->isChecked());  // tick left as it was
    block->setChecked(true);
    QVERIFY(respConst->isEnabled());
    QVERIFY(respConst->isChecked());  // from the settings, not from the last shown tick
    // The tick was brought back from the settings just before, so the box is now disabled but
    // ticked, and OK stores 1. In the test above it was loaded unticked and gave 0.
    block->setChecked(false);
    pressOk();
    QCOMPARE(ctx_.settings.RespIfBlock, 0);
    QCOMPARE(ctx_.settings.RespConst, 1);  // stored although disabled
  }

  void ruleBoxesSwitchTheirFields() {
    QVERIFY(open());
    // The two tab fields swap: turning direct paste off opens the base tabs and closes the tab
    // width.
    box("chkShowPaste")->setChecked(false);
    QVERIFY(edit("txtBaseTabs")->isEnabled());
    QVERIFY(!edit("txtTabsWidth")->isEnabled());
    box("chkSoundOnCopy")->setChecked(false);
    QVERIFY(!edit("txtWavName")->isEnabled());
    box("chkUseVar")->setChecked(true);
    QVERIFY(edit("txtVarResp")->isEnabled());
    box("chkUseConst")->setChecked(false);
    QVERIFY(!w<QRadioButton>("optVB3Const")->isEnabled());
  }

  // Both limits, 0 and 10, are allowed. Each failing row expects 1 because the check puts "1" into
  // the field, and OK then stores that.
  void baseTabsCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("stored");
    QTest::newRow("low limit") << "0" << false << 0;
    QTest::newRow("high limit") << "10" << false << 10;
    QTest::newRow("above") << "11" << true << 1;
    QTest::newRow("negative") << "-1" << true << 1;
    // An empty field is an error and does not count as 0, although 0 would be within the range.
    QTest::newRow("empty") << "" << true << 1;
    QTest::newRow("letters") << "abc" << true << 1;
    QTest::newRow("trailing junk") << "3x" << true << 1;
    QTest::newRow("blanks around") << "  3 " << false << 3;
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Ordinary rounding up
    // would give 3 for the first.
    QTest::newRow("half down to even") << "2.5" << false << 2;
    QTest::newRow("half up to even") << "3.5" << false << 4;
    QTest::newRow("fraction") << "6.7" << false << 7;
  }
  void baseTabsCheck() {
    QFETCH(QString, typed);
    QFETCH(bool, fails);
    QFETCH(int, stored);
    // The base tabs field is enabled only with direct paste off, and a disabled field could not
    // take the focus.
    ctx_.settings.DirectPaste = 0;
    QVERIFY(open());
    showPage(0);
    QLineEdit* field = edit("txtBaseTabs");
    enterInto(field, typed);
    QVERIFY(leave(field, box("chkBeepOnTest")));
    if (fails) {
      QCOMPARE(messages_.boxes.size(), 1u);
      QCOMPARE(messages_.boxes[0].text, std::string("This number must be beetween 0 and 10"));
      QCOMPARE(messages_.boxes[0].style, 0);
      QCOMPARE(messages_.boxes[0].title, std::string("Incorrect input"));
      QVERIFY(messages_.boxes[0].beepedBefore);
      QCOMPARE(field->text(), QString("1"));
      // The check sends the focus back, so the user stays in the field until its value is
      // accepted.
      QCOMPARE(QApplication::focusWidget(), field);
    } else {
      QVERIFY(messages_.boxes.empty());
      // An accepted entry keeps its text, blanks and fraction included. "2.5" becomes 2 only when
      // OK stores it.
      QCOMPARE(field->text(), typed);
    }
    pressOk();
    QCOMPARE(int(ctx_.settings.BaseTabs), stored);
  }

  void tabsWidthRangeCheck() {
    QVERIFY(open());
    showPage(0);
    QLineEdit* field = edit("txtTabsWidth");
    // The lower limit is 1 for this field, so the 0 that the base tabs accept is refused here.
    enterInto(field, "0");
    QVERIFY(leave(field, box("chkShowPaste")));
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text,
             std::string("This number must be beetween 1 and 10. It's recommended to keep it 4."));
    QCOMPARE(messages_.boxes[0].title, std::string("Incorrect input"));
    QCOMPARE(messages_.boxes[0].style, 0);
    // The field gets the lower limit and not the stored width of 4.
    QCOMPARE(field->text(), QString("1"));
    QCOMPARE(QApplication::focusWidget(), field);
  }

  void tabsWidthQuestion() {
    QVERIFY(open());
    showPage(0);
    QLineEdit* field = edit("txtTabsWidth");
    QWidget* next = edit("txtBaseTabs")->isEnabled() ? static_cast<QWidget*>(edit("txtBaseTabs"))
                                                     : box("chkUseVar");
    (void)next;
    QWidget* other = box("chkShowPaste");

    // The comparison is between numbers and not texts, so the blanks round the 4 do not count as a
    // change.
    enterInto(field, " 4 ");  // same number as stored: no question
    QVERIFY(leave(field, other));
    QVERIFY(messages_.boxes.empty());

    // Script() supplies the answer for the coming box. With No the field goes back to the stored
    // 4.
    messages_.Script({IdNo});
    enterInto(field, "8");
    QVERIFY(leave(field, other));
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text, std::string(kTabsQuestion));
    QCOMPARE(messages_.boxes[0].style, 4 + 32 + 256);
    QCOMPARE(messages_.boxes[0].title, std::string("Alertwell"));
    QVERIFY(messages_.boxes[0].beepedBefore);
    QCOMPARE(field->text(), QString("4"));

    // Two answers are given because the question comes twice. Yes leaves 8 in the field but stores
    // nothing, so the second time 8 still differs from the stored 4. With the earlier No that
    // makes three boxes.
    messages_.Script({IdYes, IdYes});
    enterInto(field, "8");
    QVERIFY(leave(field, other));
    QCOMPARE(field->text(), QString("8"));
    enterInto(field, "8");  // still not stored: asked again
    QVERIFY(leave(field, other));
    QCOMPARE(messages_.boxes.size(), 3u);
    // Only now does the width reach the settings.
    pressOk();
    QCOMPARE(ctx_.settings.TabsWidth, 8);
  }

  // Enter presses OK while the focus is still in the field, so the leaving check does not run. 99
  // is stored although the limit is 10. Text that is no number, or one above the 16-bit maximum of
  // 32767, leaves the stored 4 alone.
  void enterStoresWithoutTheCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("out of range number") << "99" << 99;
    QTest::newRow("not a number") << "abc" << 4;
    QTest::newRow("beyond 16 bits") << "40000" << 4;
  }
  void enterStoresWithoutTheCheck() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QVERIFY(open());
    showPage(0);
    QLineEdit* field = edit("txtTabsWidth");
    enterInto(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!dlg_->isVisible());
    QCOMPARE(dlg_->result(), int(QDialog::Accepted));
    QVERIFY(messages_.boxes.empty());
    QCOMPARE(int(ctx_.settings.TabsWidth), stored);
  }

  void captionVariableCheck() {
    // The variable name fields are enabled only while variables are in use.
    ctx_.settings.UseVar = 1;
    QVERIFY(open());
    QLineEdit* capt = edit("txtVarCapt");
    // A name made only of blanks counts as having no characters.
    enterInto(capt, "   ");
    QVERIFY(leave(capt, edit("txtVarMsg")));
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text,
             std::string("Are you ever heard about variable name that contains 0 chars?"));
    QCOMPARE(messages_.boxes[0].title, std::string("Hey, you!"));
    QCOMPARE(messages_.boxes[0].style, 0);
    // Unlike the number fields, this one keeps what was typed. The name stays wrong, so the same
    // message comes again on the next attempt to leave.
    QCOMPARE(capt->text(), QString("   "));
    QCOMPARE(QApplication::focusWidget(), capt);
    QVERIFY(leave(capt, edit("txtVarMsg")));
    QCOMPARE(messages_.boxes.size(), 2u);  // each time it is left

    capt->setText("Title$");
    QVERIFY(leave(capt, edit("txtVarMsg")));
    QLineEdit* msg = edit("txtVarMsg");
    msg->setText("");
    QVERIFY(leave(msg, edit("txtVarResp")));
    QCOMPARE(messages_.boxes.size(), 2u);  // no check on the message variable
    pressOk();
    QCOMPARE(ctx_.settings.VarCapt, std::string("Title$"));
    QCOMPARE(ctx_.settings.VarMsg, std::string(""));
  }

  void okStoresAndSaves() {
    // The dialog has no control for this setting. It reaches the file because OK saves the whole
    // settings and not only what its own controls show.
    ctx_.settings.LongDate = 0;  // changed by the header editor, saved here
    QVERIFY(open());
    showPage(0);
    edit("txtLastCommand")->setText("  Beep ");
    edit("txtWavName")->setText("  ding.wav  ");
    box("chkShowPaste")->setChecked(false);
    box("chkMinOnCopy")->setChecked(true);
    showPage(1);
    edit("txtVarNL")->setText("vbCrLf");
    pressOk();
    QVERIFY(!dlg_->isVisible());
    const GeneratorSettings& s = ctx_.settings;
    // Blanks at either end of the command are kept because it goes into the code as typed, while
    // those round the file name are dropped.
    QCOMPARE(s.LastCommand, std::string("  Beep "));  // as typed
    QCOMPARE(s.WavName, std::string("ding.wav"));     // without the blanks
    QCOMPARE(s.DirectPaste, 0);
    QCOMPARE(s.MinOnCopy, 1);
    QCOMPARE(s.VarNL, std::string("vbCrLf"));
    // The caption callback gets the new paste setting, which the unticked box has just turned off.
    QCOMPARE(captionCalls_, std::vector<bool>{false});
    QVERIFY(messages_.boxes.empty());

    GeneratorSettings reread;
    // The file is read into a fresh object, so values held in memory cannot pass for saved ones.
    // Direct paste and minimising also differ from their defaults, so a key missing from the file
    // would show.
    LoadSettings(IniFile(ctx_.iniPath), nullptr, reread);
    QCOMPARE(reread.WavName, std::string("ding.wav"));
    QCOMPARE(reread.DirectPaste, 0);
    QCOMPARE(reread.LongDate, 0);
    QCOMPARE(reread.MinOnCopy, 1);
  }

  // The two rows fail in different ways: one file exists but refuses writing, and the other cannot
  // be created because its folder does not exist.
  void okWithUnwritableSettingsFile_data() {
    QTest::addColumn<bool>("readOnlyFile");
    QTest::newRow("read-only file") << true;
    QTest::newRow("missing folder") << false;
  }
  void okWithUnwritableSettingsFile() {
    QFETCH(bool, readOnlyFile);
    if (readOnlyFile) {
      // The stored UseConst=1 is the opposite of what OK will try to save, so the comparison at
      // the end shows whether the file was touched.
      WriteFile(ctx_.iniPath, "[Settings 32]\nUseConst=1\n");
      std::filesystem::permissions(ctx_.iniPath,
                                   std::filesystem::perms(0444));  // read-only on Windows
    } else {
      ctx_.iniPath = ctx_.programDir + "/missing folder/Alertwell.ini";
    }
    QVERIFY(open());
    box("chkUseConst")->setChecked(false);
    pressOk();
    QVERIFY(!dlg_->isVisible());
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text, "Error on saving configuration to " + ctx_.iniPath + ".");
    QCOMPARE(messages_.boxes[0].style, 0);
    QCOMPARE(messages_.boxes[0].title, std::string("Alertwell"));
    QVERIFY(messages_.boxes[0].beepedBefore);
    // A failed save does not undo OK: the dialog closes, and the new settings hold for this run.
    QCOMPARE(ctx_.settings.UseConst, 0);  // in force all the same
    QCOMPARE(captionCalls_, std::vector<bool>{true});
    if (readOnlyFile) QCOMPARE(ReadFile(ctx_.iniPath), std::string("[Settings 32]\nUseConst=1\n"));
  }

  void leavingABadFieldByChangingThePageBringsItBack() {
    ctx_.settings.DirectPaste = 0;
    QVERIFY(open());
    showPage(0);
    QLineEdit* field = edit("txtBaseTabs");
    enterInto(field, "x");
    // Changing the page hides the field and takes its focus, which sets off the check just as Tab
    // would. The dialog then has to turn back to page 0 before the field can have the focus again.
    showPage(2);
    QCoreApplication::processEvents();
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(w<QTabWidget>("TabDlg")->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->text(), QString("1"));
  }

  void discardingSkipsChecksAndStoresNothing_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel clicked") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close button") << 2;
  }
  void discardingSkipsChecksAndStoresNothing() {
    QFETCH(int, way);
    // Any value other than 0 counts as on top, so -1 gives the same pair of calls as the 1 used in
    // the next test.
    ctx_.settings.AlwaysOnTop = -1;
    const GeneratorSettings before = ctx_.settings;
    QVERIFY(open());
    QCOMPARE(topmostCalls_, std::vector<bool>{false});
    showPage(0);
    QLineEdit* field = edit("txtTabsWidth");
    // Leaving the field normally with this text would bring up a message, so an empty record below
    // shows that the check was skipped.
    enterInto(field, "abc");
    box("chkMinOnCopy")->setChecked(true);
    if (way == 0) {
      // A real click lets the event loop run between press and release.
      QTest::mousePress(w<QPushButton>("butCancel"), Qt::LeftButton);
      // The press moves the focus out of the bad field, and a check waiting in the event loop
      // would run here, before the release. It has to recognise that the focus went to Cancel.
      QCoreApplication::processEvents();
      QTest::mouseRelease(w<QPushButton>("butCancel"), Qt::LeftButton);
    }
    if (way == 1) QTest::keyClick(field, Qt::Key_Escape);
    if (way == 2) dlg_->close();
    QCoreApplication::processEvents();
    QVERIFY(!dlg_->isVisible());
    QVERIFY(messages_.boxes.empty());
    QVERIFY(ctx_.settings == before);
    QCOMPARE(topmostCalls_, (std::vector<bool>{false, true}));
    QVERIFY(captionCalls_.empty());
    // init() makes no settings file, so an empty result means that discarding did not write one.
    QVERIFY(ReadFile(ctx_.iniPath).empty());
  }

  void okPutsMainWindowBackOnTopOnlyWhenItWas() {
    ctx_.settings.AlwaysOnTop = 0;
    QVERIFY(open());
    pressOk();
    QVERIFY(topmostCalls_.empty());
    // The context and the record carry over from the first half. The empty record checked above is
    // therefore the starting point for the two calls expected below.
    ctx_.settings.AlwaysOnTop = 1;
    QVERIFY(open());
    pressOk();
    QCOMPARE(topmostCalls_, (std::vector<bool>{false, true}));
  }

  // The message may come up while the mouse button is still held or after it is released. The
  // outcome has to be the same in both orders.
  void clickingOkAwayFromABadFieldShowsTheCheckFirst_data() {
    QTest::addColumn<bool>("loopBetween");
    QTest::newRow("press and release at once") << false;
    QTest::newRow("check runs before the release") << true;
  }
  void clickingOkAwayFromABadFieldShowsTheCheckFirst() {
    QFETCH(bool, loopBetween);
    ctx_.settings.DirectPaste = 0;
    QVERIFY(open());
    showPage(0);
    QLineEdit* field = edit("txtBaseTabs");
    enterInto(field, "12");
    auto* ok = w<QPushButton>("butOK");
    QTest::mousePress(ok, Qt::LeftButton);
    if (loopBetween) QCoreApplication::processEvents();
    QTest::mouseRelease(ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(dlg_->isVisible());  // the click went to the message
    QCOMPARE(messages_.boxes.size(), 1u);
    // The message interrupts the click, and the button must not stay drawn as pressed after it.
    QVERIFY(!ok->isDown());
    QCOMPARE(field->text(), QString("1"));
    // The check has put "1" into the field, so the second click finds a valid value. The dialog
    // closes without another message and stores 1.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!dlg_->isVisible());
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(ctx_.settings.BaseTabs, 1);
  }

  void helpOpensTheManualAtTheConfigurationTopic() {
    QTemporaryDir shipped;
    { std::ofstream(shipped.path().toStdString() + "/manual.html") << "<html></html>"; }
    // The manual lies only in the data folder here and not in the program folder, so the dialog
    // has to look there to find it.
    ctx_.dataDir = shipped.path().toStdString();
    QVERIFY(open());
    std::vector<QUrl> opened;
    // The opener stands in for the system's viewer. It records the address, and returning true
    // reports success, so no message may follow.
    dlg_->setUrlOpener([&](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    w<QPushButton>("butHelp")->click();
    // F1 has to do the same as the Help button, hence the two openings counted below.
    QTest::keyClick(dlg_.get(), Qt::Key_F1);
    QCOMPARE(opened.size(), 2u);
    QVERIFY(opened[0].isLocalFile());
    QCOMPARE(opened[0].toLocalFile(), shipped.filePath("manual.html"));
    QCOMPARE(opened[0].fragment(), QString("configuration"));
    QVERIFY(messages_.boxes.empty());
    QVERIFY(dlg_->isVisible());
  }

  void helpFailureIsReportedAndTheDialogStays_data() {
    QTest::addColumn<bool>("manualExists");
    QTest::newRow("viewer cannot start") << true;
    QTest::newRow("no manual") << false;
  }
  void helpFailureIsReportedAndTheDialogStays() {
    QFETCH(bool, manualExists);
    // No data folder is set in this test, so the manual is put in the program folder, where it has
    // to be found as well.
    if (manualExists) std::ofstream(ctx_.programDir + "/manual.html") << "<html></html>";
    QVERIFY(open());
    int calls = 0;
    dlg_->setUrlOpener([&](const QUrl&) {
      ++calls;
      return false;
    });
    w<QPushButton>("butHelp")->click();
    // Without a manual the opener is not called at all, yet the user gets the same message as when
    // the viewer fails to start.
    QCOMPARE(calls, manualExists ? 1 : 0);
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text, "Cannot run " + PageViewerName());
    QCOMPARE(messages_.boxes[0].style, 16);
    QCOMPARE(messages_.boxes[0].title, std::string("Alertwell"));
    QVERIFY(messages_.boxes[0].beepedBefore);
    QVERIFY(dlg_->isVisible());
  }

  // The real viewer: xdg-open that starts but fails (no browser) is
  // reported once it ends; one that succeeds says nothing; one that is not
  // installed cannot run.
  void xdgOpenThatFailsIsReported_data() {
    QTest::addColumn<int>("status");  // -1: no xdg-open on the path
    QTest::newRow("no browser") << 3;
    QTest::newRow("shown") << 0;
    QTest::newRow("not installed") << -1;
  }
  void xdgOpenThatFailsIsReported() {
#ifdef _WIN32
    QSKIP("the shell opens the manual on Windows, not xdg-open");
#endif
    QFETCH(int, status);
    QTemporaryDir bin;
    // The path comes back however the test ends.
    const struct RestorePath {
      QByteArray value;
      // A failed check returns from the test early, and the destructor still puts the old path
      // back for the tests that follow.
      ~RestorePath() { qputenv("PATH", value); }
    } restore{qgetenv("PATH")};
    const QByteArray& path = restore.value;
    if (status >= 0) {
      const QString script = bin.filePath("xdg-open");
      std::ofstream(script.toStdString()) << "#!/bin/sh\nexit " << status << "\n";
      // The script has to be executable to be found and started as a program.
      QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      // The script's folder goes first, so it is found before an installed xdg-open. The old path
      // stays behind it.
      qputenv("PATH", bin.path().toUtf8() + ":" + path);
    } else {
      // Only the empty folder is searched, so an xdg-open installed on the machine is not found
      // either.
      qputenv("PATH", bin.path().toUtf8());
    }
    std::ofstream(ctx_.programDir + "/manual.html") << "<html></html>";
    QVERIFY(open());
    w<QPushButton>("butHelp")->click();
    QVERIFY(dlg_->isVisible());
    if (status < 0) {
      QCOMPARE(messages_.boxes.size(), 1u);
      QCOMPARE(messages_.boxes[0].text, std::string("Cannot run xdg-open "));
    } else if (status == 0) {
      // Success gives no signal to wait for, so the test allows 300 ms in which a wrong report
      // could arrive.
      QTest::qWait(300);
      QVERIFY(messages_.boxes.empty());
    } else {
      // The program did start, so its failure is known only after it ends. The message therefore
      // comes some time after the click and has to be waited for.
      QTRY_COMPARE(messages_.boxes.size(), 1u);
      QVERIFY2(messages_.boxes[0].text.rfind("xdg-open could not show the manual ", 0) == 0,
               messages_.boxes[0].text.c_str());
      QVERIFY(messages_.boxes[0].text.find("(exit status 3)") != std::string::npos);
      QCOMPARE(messages_.boxes[0].style, 16);
    }
  }

  void headerEditorChoiceLivesInMemoryUntilOk() {
    ctx_.settings.LongDate = 0;
    QVERIFY(open());
    showPage(0);
    bool sawEditor = false;
    // The click below does not return until the modal editor closes, so its handling is queued
    // first and runs in the editor's own event loop. If another window were on top, sawEditor
    // would stay false and the test would fail.
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<HeaderEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      sawEditor = editor->windowTitle() == "Code header editor";
      editor->findChild<QCheckBox*>("chkLongDate")->setChecked(true);
      editor->findChild<QPushButton*>("butOK")->click();
    });
    w<QPushButton>("butHeaderEditor")->click();
    QVERIFY(sawEditor);
    QVERIFY(dlg_->isVisible());
    QCOMPARE(ctx_.settings.LongDate, 1);  // in force at once
    // The editor's own OK writes the header file at once, independently of the configuration
    // dialog.
    QVERIFY(QFile::exists(QString::fromStdString(ctx_.programDir + "/header.txt")));
    w<QPushButton>("butCancel")->click();
    // Cancel drops what the dialog's controls show, but it does not take back what the editor has
    // already put into the settings.
    QCOMPARE(ctx_.settings.LongDate, 1);
    QVERIFY(!QFile::exists(QString::fromStdString(ctx_.iniPath)));  // not saved by Cancel
  }

  void focusOrder() {
    QVERIFY(open());
    const QStringList expected = {
        "butOK",        "butCancel",     "chkSoundOnCopy",  "txtWavName",   "txtLastCommand",
        "chkMinOnCopy", "chkRespIfBlock", "chkBeepOnTest",  "chkShowPaste", "butHeaderEditor",
        "txtTabsWidth", "txtBaseTabs",   "chkUseVar",       "txtVarCapt",   "txtVarMsg",
        "txtVarResp",   "txtVarNL",      "chkUseConst",     "optVB3Const",  "optVB4Const",
        "chkRespConst", "butHelp",       "TabDlg"};
    QStringList chain;
    QWidget* start = w<QPushButton>("butOK");
    QWidget* at = start;
    // The focus chain is a ring, so the walk ends when it comes back to butOK. It also passes
    // labels, pages and containers, which are left out because the expected list does not name
    // them.
    do {
      const QString name = at->objectName();
      if (expected.contains(name) && !chain.contains(name)) chain << name;
      // A tab widget takes the focus through its inner QTabBar, so the bar is entered under the
      // name of the tab widget.
      if (auto* tabBar = qobject_cast<QTabBar*>(at); tabBar && !chain.contains("TabDlg"))
        chain << "TabDlg";
      at = at->nextInFocusChain();
    } while (at != start);
    QCOMPARE(chain, expected);
  }

  // The layout table states the dialog: a row with a misspelt holder or a
  // kind the dialog does not make would leave its control out of the window.
  void everyRowOfTheLayoutIsAControlWhereItSays() {
    QVERIFY(open());
    // The table holds string views, which need not end in a null character, so the length is
    // passed along.
    const auto text = [](std::string_view s) {
      return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    for (const ConfigControlRow& row : kConfigDialogLayout) {
      auto* c = dlg_->findChild<QWidget*>(text(row.name));
      QVERIFY2(c != nullptr, row.name.data());
      QVERIFY2(c->parentWidget() != nullptr, row.name.data());
      // Being found somewhere in the dialog is not enough. A control in the wrong holder would
      // appear at the wrong place, since its position is relative to that holder.
      QCOMPARE(c->parentWidget()->objectName(), text(row.in));
      QCOMPARE(c->window(), dlg_.get());
      QString caption;
      if (auto* b = qobject_cast<QAbstractButton*>(c)) caption = b->text();
      if (auto* l = qobject_cast<QLabel*>(c)) caption = l->text();
      // Rows without a caption are not compared, because fields and pictures have no such text.
      if (!row.caption.empty()) QCOMPARE(caption, text(row.caption));
    }
  }

  void captionsFitAndControlsDoNotOverlap() {
    QVERIFY(open());
    auto* tabs = w<QTabWidget>("TabDlg");
    // Faults are collected and reported together at the end, so one run lists everything that does
    // not fit.
    QStringList faults;
    for (int page = 0; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      QWidget* pageWidget = tabs->widget(page);
      QList<QWidget*> controls;
      for (QWidget* c : pageWidget->findChildren<QWidget*>()) {
        auto* l = qobject_cast<QLabel*>(c);
        // Only buttons, fields and labels that show something are measured. Group boxes and other
        // holders are left out because they enclose the controls on purpose.
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
            (l && (!l->text().isEmpty() || l->pixmap().isNull() == false)))
          controls << c;
      }
      for (QWidget* c : controls) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        // A wrapping label may be narrower than its text, so it is left out of the width check.
        // The next check compares its height with what the text needs at that width.
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap()) text = l->text();
        if (!text.isEmpty() && c->sizeHint().width() > c->width())
          faults << QString("%1 clipped: needs %2, has %3")
                        .arg(c->objectName())
                        .arg(c->sizeHint().width())
                        .arg(c->width());
        if (auto* l = qobject_cast<QLabel*>(c); l && l->wordWrap() &&
                                                l->heightForWidth(l->width()) > l->height())
          faults << c->objectName() + " text taller than its label";
        // A control's geometry is relative to its parent, so it is moved into the page's
        // coordinates first. A box at 10,20 in a group at 100,50 lies at 110,70 on the page.
        const QRect onPage =
            c->geometry().translated(c->parentWidget()->mapTo(pageWidget, QPoint(0, 0)));
        if (!pageWidget->rect().contains(onPage)) faults << c->objectName() + " leaves its page";
      }
      // Only controls with the same parent are compared, since only their positions share one
      // origin. Ordering by address takes each pair once and keeps a control from being compared
      // with itself.
      for (QWidget* a : controls)
        for (QWidget* b : controls)
          if (a < b && a->parentWidget() == b->parentWidget() &&
              a->geometry().intersects(b->geometry()))
            faults << a->objectName() + " overlaps " + b->objectName();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  }

  // Pictures of the four pages and of the header editor for review, taken
  // only when asked for (ALERTWELL_SCREENSHOTS=<folder>).
  void screenshots() {
    const QString folder = qEnvironmentVariable("ALERTWELL_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("set ALERTWELL_SCREENSHOTS to a folder to take them");
    // The editor needs a header to show in its picture. Binary mode keeps the \r\n line ends as
    // written.
    std::ofstream(ctx_.programDir + "/header.txt", std::ios::binary)
        << "'----------------------------------------\r\n' Created: %DATE% %TIME%\r\n"
           "'----------------------------------------\r\n";
    QVERIFY(open());
    // The names follow the order of the pages, since the page number picks the file name.
    const char* names[] = {"misc", "variables", "constants", "about"};
    for (int page = 0; page < 4; ++page) {
      showPage(page);
      // The short wait lets the newly shown page finish painting before it is captured.
      QTest::qWait(50);
      QVERIFY(dlg_->grab().save(folder + "/config-" + names[page] + ".png"));
    }
    HeaderEditor editor(ctx_);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::qWait(50);
    QVERIFY(editor.grab().save(folder + "/header-editor.png"));
  }
};

// As the class is declared in this source file, its moc output is included below it.
QTEST_MAIN(ConfigDialogTest)
#include "config_dialog_test.moc"
