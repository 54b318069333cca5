// The main window driven as the user drives it: controls, design and Test,
// the template list and commands, layouts, always on top, the push buttons.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <functional>

#include "MainWindowHarness.h"
#include "model/MessageService.h"
#include "ui/ConfigDialog.h"
#include "ui/MainWindowLayout.h"
#include "ui/Twips.h"

using alertwell::IdCancel;
using alertwell::IdNo;
using alertwell::IdYes;
using alertwell::Px;
using alertwell::ControlPlace;
using alertwell::kMainWindowLayout;
using alertwell::TwipsRect;
using alertwell::testing::FakeSoundPlayer;
using alertwell::testing::MainWindowHarness;

namespace {

const QByteArray kTemplates =
    "[Settings 32]\nAlwaysOnTop=0\n"
    "[Templates]\nTemplateCount=3\n"
    "Template000=beta|Beta app|Second%NL% line|2|3|1|1\n"
    "Template001=Alpha|Alpha app|First|0|1|2|0\n"
    "Template002=gamma||Third|4|0|0|0\n";

// Runs `action` on the modal dialog that the next call opens, then closes it.
void OnNextModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    action(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- the controls ----

  void everyControlHasItsKindAndCaption_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    auto row = [](const char* name, const char* kind, const char* caption = "") {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                          << QString::fromLatin1(caption);
    };
    const char* pic = "alertwell::PictureButton";
    row("butIcon0", pic);
    row("butIcon1", pic);
    row("butIcon2", pic);
    row("butIcon3", pic);
    row("butTest", "QPushButton", "&Test");
    row("butCopy", "QPushButton", "&Paste");
    row("cmbButtons", "QComboBox");
    row("butDefault2", pic);
    row("butDefault3", pic);
    row("butModal", pic);
    row("butHeader", pic);
    row("butRemAdd", pic);
    row("butRemRem", pic);
    row("butOnTop", pic);
    row("butTemplate", pic);
    row("butConfig", pic);
    row("cmbTemplate", "QComboBox");
    row("lblMessage", "QLabel", "Message:");
    row("txtMessage", "QLineEdit");
    row("lblCaption", "QLabel", "Caption:");
    row("txtCaption", "QLineEdit");
    row("butNew", "QPushButton", "&New");
    row("butDelete", "QPushButton", "&Delete");
    row("butSave", "QPushButton", "&Save");
    row("butSaveAs", "QPushButton", "Save &As");
  }
  void everyControlHasItsKindAndCaption() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    MainWindowHarness h;
    QVERIFY(h.Start());
    auto* w = h.window->findChild<QWidget*>(name);
    QVERIFY(w != nullptr);
    QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (auto* p = qobject_cast<alertwell::PictureButton*>(w)) {
        QVERIFY(p->text().isEmpty());
        QVERIFY(!p->icon().isNull());
        QVERIFY(!p->accessibleName().isEmpty());
        QCOMPARE(p->toolTip(), p->accessibleName());
      } else {
        QCOMPARE(b->text(), caption);
      }
    }
    if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), caption);
  }

  // The layout table is the one statement of the designed places: every
  // control it names is there, where it says, inside the client area.
  void everyControlSitsWhereTheLayoutPutsIt() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    const QRect client = h.window->rect();
    for (const ControlPlace& place : kMainWindowLayout) {
      const QString name = QString::fromLatin1(place.name.data(), place.name.size());
      auto* w = h.window->findChild<QWidget*>(name);
      QVERIFY2(w != nullptr, qPrintable(name));
      QCOMPARE(w->geometry(), TwipsRect(place.left, place.top, place.width, place.height));
      QVERIFY2(client.contains(w->geometry()), qPrintable(name));
    }
  }

  void windowIsFixedWithTheDesignedClientArea() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Alertwell"));
    QCOMPARE(h.window->objectName(), QStringLiteral("Alertwell"));
    QCOMPARE(h.window->size(), QSize(Px(3600), Px(3486)));
    QCOMPARE(h.window->minimumSize(), h.window->maximumSize());
    QVERIFY(!(h.window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(h.window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(h.window->font().pointSizeF(), 8.25);
    QCOMPARE(h.text("txtMessage")->accessibleName(), QStringLiteral("Message"));
    QCOMPARE(h.text("txtCaption")->accessibleName(), QStringLiteral("Caption"));
  }

  void noCaptionIsClippedAtTheDesktopFont() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    for (QPushButton* b : h.window->findChildren<QPushButton*>()) {
      const int need = b->fontMetrics().horizontalAdvance(plain(b->text())) + 8;
      QVERIFY2(need <= b->width(), qPrintable(b->objectName()));
    }
    for (QLabel* l : h.window->findChildren<QLabel*>()) {
      QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
      QVERIFY2(l->fontMetrics().height() <= l->height(), qPrintable(l->objectName()));
    }
    QComboBox* sets = h.combo("cmbButtons");
    QStyleOptionComboBox option;
    option.initFrom(sets);
    const QRect field =
        sets->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, sets);
    for (int i = 0; i < sets->count(); ++i) {
      QVERIFY2(sets->fontMetrics().horizontalAdvance(sets->itemText(i)) <= field.width(),
               qPrintable(sets->itemText(i)));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{sets, h.templates(), h.text("txtMessage")}) {
      QVERIFY2(w->fontMetrics().height() + 4 <= w->height(), qPrintable(w->objectName()));
    }
  }

  void tabFollowsTheDesignedOrder() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    const QStringList expected = {
        "cmbTemplate", "txtCaption",  "txtMessage",  "cmbButtons",  "butNew",   "butCopy",
        "butTest",     "butSave",     "butDelete",   "butSaveAs",   "butRemRem", "butTemplate",
        "butOnTop",    "butModal",    "butDefault3", "butDefault2", "butIcon3", "butIcon2",
        "butIcon1",    "butIcon0",    "butHeader",   "butRemAdd",   "butConfig"};
    QStringList seen;
    QWidget* w = h.templates();
    for (int i = 0; i < expected.size(); ++i) {
      seen << w->objectName();
      do {
        w = w->nextInFocusChain();
      } while (w != h.templates() && !(w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty()));
    }
    QCOMPARE(seen, expected);
  }

  // ---- design and Test ----

  void testShowsTheDesign_data() {
    QTest::addColumn<int>("icon");  // -1 none
    QTest::addColumn<int>("buttonSet");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::newRow("blank") << -1 << 0 << 1 << false << "" << "" << 0 << "" << "Your app name";
    QTest::newRow("question, yes no cancel, second")
        << 1 << 3 << 2 << false << "Save?" << "Editor" << 291 << "Save?" << "Editor";
    QTest::newRow("everything") << 3 << 5 << 3 << true << "x" << "t" << 4677 << "x" << "t";
    QTest::newRow("third default with OK alone") << -1 << 0 << 3 << false << "a" << "b" << 512 << "a" << "b";
    QTest::newRow("line break marker")
        << 0 << 0 << 1 << false << "one%NL% two" << "c" << 16 << "one\r\ntwo" << "c";
    QTest::newRow("blank caption is a title") << -1 << 0 << 1 << false << "m" << "  " << 0 << "m" << "  ";
  }
  void testShowsTheDesign() {
    QFETCH(int, icon);
    QFETCH(int, buttonSet);
    QFETCH(int, defaultButton);
    QFETCH(bool, modal);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(int, style);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    MainWindowHarness h;
    QVERIFY(h.Start());
    if (icon >= 0) h.ClickPicture(qPrintable(QStringLiteral("butIcon%1").arg(icon)));
    h.combo("cmbButtons")->setCurrentIndex(buttonSet);
    if (defaultButton > 1) h.ClickPicture(defaultButton == 2 ? "butDefault2" : "butDefault3");
    if (modal) h.ClickPicture("butModal");
    QTest::keyClicks(h.text("txtMessage"), message);
    QTest::keyClicks(h.text("txtCaption"), caption);

    h.Click("butTest");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    const auto& box = h.messages.boxes[0];
    QCOMPARE(box.style, style);
    QCOMPARE(QString::fromStdString(box.text), prompt);
    QCOMPARE(QString::fromStdString(box.title), title);
    QVERIFY(box.beepedBefore);  // BeepOnTest is on by default
  }

  void testWithoutBeepOnTestIsSilent() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nBeepOnTest=0\n"));
    QVERIFY(h.Start());
    h.Click("butTest");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.beeps, 0);
  }

  void iconButtonsFollowTheClickRule() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    alertwell::DesignControls& design = h.window->designControls();
    h.ClickPicture("butIcon1");
    h.ClickPicture("butIcon2");
    QVERIFY(!design.IconPressed(1));
    QVERIFY(design.IconPressed(2));
    h.ClickPicture("butIcon2");
    for (int i = 0; i < 4; ++i) QVERIFY(!design.IconPressed(i));
    h.ClickPicture("butDefault3");
    h.ClickPicture("butDefault2");
    QVERIFY(design.Default2Pressed() && !design.Default3Pressed());
    QVERIFY(!design.PressIcon(4));
    QVERIFY(!design.SetButtonSetIndex(6));
  }

  void enterRunsTestAndCtrlEnterPutsTheMarker() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QLineEdit* message = h.text("txtMessage");
    QTest::keyClicks(message, "one word two");
    message->setSelection(4, 4);  // "word"
    QTest::keyClick(message, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(message->text(), QStringLiteral("one %NL%  two"));
    QTest::keyClick(message, Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    QCOMPARE(message->text(), QStringLiteral("one %NL% %NL%  two"));
    QVERIFY(h.messages.boxes.empty());

    QTest::keyClick(message, Qt::Key_Return);
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});  // Test ran
    QTest::keyClick(h.templates()->lineEdit(), Qt::Key_Return);
    QCOMPARE(h.messages.boxes.size(), std::size_t{2});
    QCOMPARE(message->text(), QStringLiteral("one %NL% %NL%  two"));
  }

  void messageHoldsAtMost255Characters() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QLineEdit* message = h.text("txtMessage");
    QTest::keyClicks(message, QString(252, QLatin1Char('x')));
    // A marker that does not fit whole is refused, not cut to "%NL".
    QTest::keyClick(message, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(message->text().size(), 252);
    QTest::keyClicks(message, "abcd");
    QCOMPARE(message->text().size(), 255);
    QVERIFY(message->text().endsWith(QStringLiteral("abc")));
  }

  // The limit holds for typing only: a longer stored message is shown,
  // copied and kept whole, and may shrink but not grow.
  void aLongerStoredMessageIsKeptWhole() {
    MainWindowHarness h;
    const QByteArray longText(300, 'm');
    QVERIFY(h.WriteIni("[Settings 32]\nBigLayout=1\n[Templates]\nTemplateCount=1\nTemplate000=long|cap|" +
               longText + "|0|0|0|0\n"));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("long")));
    QLineEdit* message = h.text("txtMessage");
    QCOMPARE(message->text().size(), 300);
    QVERIFY(!h.window->store().IsChanged());
    QVERIFY(h.Close());  // no question: nothing changed
    QVERIFY(h.messages.boxes.empty());
    QVERIFY(h.ReadIni().contains("long|cap|" + longText + "|"));

    MainWindowHarness again(h.folder);
    QVERIFY(again.Start());
    QVERIFY(again.Pick(QStringLiteral("long")));
    message = again.text("txtMessage");
    message->setFocus();
    message->end(false);
    QTest::keyClicks(message, "x");
    QCOMPARE(message->text().size(), 300);  // refused
    QTest::keyClick(message, Qt::Key_Backspace);
    QCOMPARE(message->text().size(), 299);
  }

  void pastedLineBreaksBecomeMarkersOrBlanks() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.text("txtMessage")->insert(QStringLiteral("one\r\ntwo\nthree"));
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("one%NL% two%NL% three"));
    h.text("txtCaption")->insert(QStringLiteral("a\nb"));
    QCOMPARE(h.text("txtCaption")->text(), QStringLiteral("a b"));
  }

  // ---- the template list ----

  void listIsSortedWithoutRegardToCaseAndCarriesSlots() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "beta", "gamma"}));
    QCOMPARE(h.window->templateList().SlotAt(0), 1);
    QCOMPARE(h.window->templateList().SlotAt(1), 0);
    QCOMPARE(h.window->templateList().SlotAt(2), 2);
    QCOMPARE(h.templates()->currentText(), QStringLiteral("Untitled"));  // loading selects nothing
    QCOMPARE(h.window->templateList().SelectedPosition(), -1);
  }

  void pickingAnEntryLoadsEveryField() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("Second%NL% line"));
    QCOMPARE(h.text("txtCaption")->text(), QStringLiteral("Beta app"));
    QCOMPARE(h.combo("cmbButtons")->currentIndex(), 3);
    QVERIFY(h.window->designControls().IconPressed(2));
    QVERIFY(h.window->designControls().Default2Pressed());
    QVERIFY(h.window->designControls().ModalPressed());
    QVERIFY(!h.window->store().isNewDesign);
    QCOMPARE(h.window->store().currentIndex, 0);
    QVERIFY(!h.window->store().IsChanged());

    // Also in the compact layout, and with no question about changes.
    h.ClickPicture("butTemplate");
    QTest::keyClicks(h.text("txtCaption"), "changed");  // disabled: nothing typed
    h.ClickPicture("butIcon0");
    QVERIFY(h.Pick(QStringLiteral("gamma")));
    QVERIFY(h.messages.boxes.empty());
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("Third"));
    for (int i = 0; i < 4; ++i) QVERIFY(!h.window->designControls().IconPressed(i));
    QVERIFY(!h.window->designControls().ModalPressed());
  }

  void typingIntoTheListSelectsNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    QCOMPARE(h.window->templateList().SelectedPosition(), 1);
    QTest::keyClicks(h.templates()->lineEdit(), "x");
    QCOMPARE(h.window->templateList().SelectedPosition(), -1);
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("Second%NL% line"));

    // Naming a new design after an existing template and leaving the field
    // loads nothing over the design.
    h.messages.Script({IdNo});
    h.Click("butNew");
    QTest::keyClicks(h.text("txtMessage"), "mine");
    h.TypeName(QStringLiteral("gamma"));
    QTest::keyClick(h.templates()->lineEdit(), Qt::Key_Tab);
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("mine"));
    QCOMPARE(h.window->templateList().SelectedPosition(), -1);
    QVERIFY(h.window->store().isNewDesign);
  }

  void enterInTheOpenListPicksTheEntryAndRunsNoTest() {
    // Enter belongs to the open list: it picks the entry, it is no press of
    // the default button.
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QComboBox* list = h.templates();
    list->setFocus();
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(list->model()->index(1, 0));  // "beta"
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("Second%NL% line"));
    QVERIFY(h.messages.boxes.empty());
  }

  // ---- template commands ----

  void saveNeedsAName() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.TypeName(QStringLiteral("   "));
    h.button("butSave")->setFocus();
    h.Click("butSave");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text, std::string("You must type name for template before saving."));
    QCOMPARE(h.messages.boxes[0].style, 64);
    QCOMPARE(h.templates()->count(), 0);
    QVERIFY(h.templates()->hasFocus());
  }

  void saveOfANewDesignAddsASortedEntryAndPlaysTheSound() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    h.TypeName(QStringLiteral("  Delta "));
    QTest::keyClicks(h.text("txtMessage"), "Hi");
    h.Click("butSave");
    QVERIFY(h.messages.boxes.empty());
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "beta", "Delta", "gamma"}));
    QCOMPARE(h.window->templateList().SlotAt(2), 3);
    QCOMPARE(h.templates()->currentText(), QStringLiteral("  Delta "));  // as typed
    QVERIFY(!h.window->store().isNewDesign);
    QVERIFY(!h.window->store().IsChanged());
    auto* sound = static_cast<FakeSoundPlayer*>(h.platform.sound.get());
    QCOMPARE(sound->played.size(), std::size_t{1});
  }

  void saveOfANewDesignUnderATakenName_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("yes") << int(IdYes) << true;
    QTest::newRow("no") << int(IdNo) << false;
    QTest::newRow("cancel") << int(IdCancel) << false;
  }
  void saveOfANewDesignUnderATakenName() {
    QFETCH(int, answer);
    QFETCH(bool, overwritten);
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    h.TypeName(QStringLiteral("ALPHA"));
    QTest::keyClicks(h.text("txtMessage"), "New text");
    h.messages.Script({answer});
    h.Click("butSave");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text, std::string("The template \"ALPHA\" already exist. Overwrite?"));
    QCOMPARE(h.messages.boxes[0].style, 307);
    QCOMPARE(h.messages.boxes[0].title, std::string("Save template"));
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "beta", "gamma"}));  // the entry keeps its case
    QCOMPARE(std::string(h.window->store().records[1].message()), std::string(overwritten ? "New text" : "First"));
    QCOMPARE(h.window->store().isNewDesign, !overwritten);
    QVERIFY(h.templates()->hasFocus());
  }

  void saveOfALoadedTemplateRenamesOrRefuses() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    h.TypeName(QStringLiteral("Omega"));
    h.Click("butSave");
    QVERIFY(h.messages.boxes.empty());
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "gamma", "Omega"}));
    QCOMPARE(h.window->templateList().SlotAt(2), 0);  // the same slot under its new name
    QCOMPARE(std::string(h.window->store().records[0].name()), std::string("Omega"));

    h.TypeName(QStringLiteral("Gamma"));
    h.Click("butSave");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text,
             std::string("Another template with the name \"Gamma\" already exist. Can't save with same name."));
    QCOMPARE(h.messages.boxes[0].style, 48);
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "gamma", "Omega"}));
  }

  void saveAsOfTheLoadedNameAsksAndSavesInPlace_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("yes") << int(IdYes) << "Now titled";
    QTest::newRow("no") << int(IdNo) << "";
    QTest::newRow("cancel") << int(IdCancel) << "";
  }
  void saveAsOfTheLoadedNameAsksAndSavesInPlace() {
    QFETCH(int, answer);
    QFETCH(QString, stored);
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("gamma")));
    QTest::keyClicks(h.text("txtCaption"), "Now titled");
    h.messages.Script({answer});
    h.Click("butSaveAs");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].style, 307);
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "beta", "gamma"}));
    QCOMPARE(QString::fromUtf8(h.window->store().records[2].caption()), stored);
    QCOMPARE(h.window->store().records.size(), std::size_t{4});  // nothing added
    QCOMPARE(h.window->store().IsChanged(), answer != IdYes);
  }

  void deleteAsksAndLoadsTheFirstTemplate_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("shown");
    QTest::newRow("yes") << int(IdYes) << QStringList{"Alpha", "gamma"} << "Alpha";
    QTest::newRow("no") << int(IdNo) << QStringList{"Alpha", "beta", "gamma"} << "beta";
  }
  void deleteAsksAndLoadsTheFirstTemplate() {
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    QFETCH(QString, shown);
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    h.messages.Script({answer});
    h.Click("butDelete");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text, std::string("Are you sure you want to delete the template \"beta\" ?"));
    QCOMPARE(h.messages.boxes[0].style, 308);
    QCOMPARE(h.Entries(), left);
    QCOMPARE(h.templates()->currentText(), shown);
    QVERIFY(h.templates()->hasFocus());
    // Deleted templates are gone from the file at the end.
    QVERIFY(h.Close());
    QVERIFY2(h.ReadIni().contains("=beta|") == (answer != IdYes), h.ReadIni().constData());
  }

  void deleteWithANewDesignLoadsTheFirstTemplateUnasked() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QTest::keyClicks(h.text("txtMessage"), "unsaved");
    h.Click("butDelete");
    QVERIFY(h.messages.boxes.empty());
    QCOMPARE(h.templates()->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("First"));
    QVERIFY(!h.window->store().isNewDesign);
  }

  void deleteAfterTypingAnotherNameDeletesNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("beta")));
    h.TypeName(QStringLiteral("gamma"));
    h.messages.Script({IdYes});
    h.Click("butDelete");
    QCOMPARE(h.messages.boxes[0].text, std::string("Are you sure you want to delete the template \"gamma\" ?"));
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "beta", "gamma"}));
    QCOMPARE(h.messages.beeps, 2);  // the question, then the failure
    QCOMPARE(h.templates()->currentText(), QString());
    QCOMPARE(h.text("txtMessage")->text(), QString());
    QCOMPARE(h.text("txtCaption")->text(), QString());
    QVERIFY(h.window->store().isNewDesign);
  }

  // A screen reader or dictation sets the name without key presses: the
  // question names that text, and Yes must not delete the entry shown before.
  void deleteAfterTheNameWasSetWithoutKeysDeletesNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("gamma")));
    h.templates()->lineEdit()->setText(QStringLiteral("Alpha"));
    h.messages.Script({IdYes});
    h.Click("butDelete");
    QCOMPARE(h.messages.boxes[0].text,
             std::string("Are you sure you want to delete the template \"Alpha\" ?"));
    QCOMPARE(h.Entries(), (QStringList{"Alpha", "beta", "gamma"}));
    QVERIFY(h.window->store().isNewDesign);  // the failure branch
  }

  void deleteAfterANewTemplateWasSavedNeverHitsAnother() {
    // New, then Save under a new name: the list has no selection, so the
    // question about the new name must not delete the template shown before.
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTemplates));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("Alpha")));
    h.Click("butNew");
    h.TypeName(QStringLiteral("Zeta"));
    h.Click("butSave");
    h.messages.Script({IdYes});
    h.Click("butDelete");
    QVERIFY(h.Entries().contains(QStringLiteral("Alpha")));
    // The template just saved is the one on screen: Delete removes it.
    QCOMPARE(h.messages.boxes.back().text,
             std::string("Are you sure you want to delete the template \"Zeta\" ?"));
    QVERIFY(!h.Entries().contains(QStringLiteral("Zeta")));
  }

  void deleteOfTheOnlyTemplateEmptiesTheDesign() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Templates]\nTemplateCount=1\nTemplate000=solo|cap|msg|0|0|0|0\n"));
    QVERIFY(h.Start());
    QVERIFY(h.Pick(QStringLiteral("solo")));
    h.messages.Script({IdYes});
    h.Click("butDelete");
    QCOMPARE(h.templates()->count(), 0);
    QCOMPARE(h.templates()->currentText(), QString());
    QCOMPARE(h.text("txtMessage")->text(), QString());
    QVERIFY(h.window->store().isNewDesign);
    // Nothing of the deleted template stays, and closing asks nothing.
    QVERIFY(!h.window->designControls().IconPressed(0));
    QVERIFY(!h.window->store().IsChanged());
  }

  void newAsksAboutChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<int>("templates");
    QTest::newRow("yes saves, then resets") << int(IdYes) << true << 1;
    QTest::newRow("no resets") << int(IdNo) << true << 0;
    QTest::newRow("cancel keeps everything") << int(IdCancel) << false << 0;
  }
  void newAsksAboutChanges() {
    QFETCH(int, answer);
    QFETCH(bool, reset);
    QFETCH(int, templates);
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.TypeName(QStringLiteral("Draft"));
    QTest::keyClicks(h.text("txtMessage"), "text");
    h.ClickPicture("butIcon1");
    h.ClickPicture("butModal");
    h.combo("cmbButtons")->setCurrentIndex(4);
    h.messages.Script({answer});
    h.Click("butNew");
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text,
             std::string("The template \"Draft\" is changed. Do you want to save it now?"));
    QCOMPARE(h.templates()->count(), templates);
    QCOMPARE(h.templates()->currentText(), reset ? QStringLiteral("Untitled") : QStringLiteral("Draft"));
    QCOMPARE(h.text("txtMessage")->text().isEmpty(), reset);
    QCOMPARE(h.window->designControls().IconPressed(1), !reset);
    QCOMPARE(h.window->designControls().ModalPressed(), !reset);
    QCOMPARE(h.combo("cmbButtons")->currentIndex(), reset ? 0 : 4);
    if (reset) QVERIFY(!h.window->store().IsChanged());
  }

  // ---- layouts, always on top, push buttons ----

  void templateButtonSwitchesTheLayout() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    const QPoint where = h.window->pos();
    const char* seven[] = {"lblMessage", "butDelete", "butSave", "butNew", "butSaveAs", "txtCaption", "txtMessage"};
    h.ClickPicture("butTemplate");
    QCOMPARE(h.window->size(), QSize(Px(3600), Px(1950)));
    for (const char* name : seven) QVERIFY2(!h.window->findChild<QWidget*>(name)->isEnabled(), name);
    QVERIFY(h.button("butTest")->isEnabled());
    QVERIFY(h.templates()->isEnabled());
    // The keys of the hidden buttons do nothing: no Save, no New question.
    h.ClickPicture("butIcon0");
    QTest::keyClick(h.window.get(), Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(h.window.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(h.templates()->count(), 0);
    QVERIFY(h.messages.boxes.empty());
    h.ClickPicture("butIcon0");
    h.ClickPicture("butTemplate");
    QCOMPARE(h.window->size(), QSize(Px(3600), Px(3486)));
    for (const char* name : seven) QVERIFY2(h.window->findChild<QWidget*>(name)->isEnabled(), name);
    QCOMPARE(h.window->pos(), where);
  }

  void onTopFollowsTheTagAndBeepsWhenRefused() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nAlwaysOnTop=0\n"));
    QVERIFY(h.Start());
    auto* pin = h.picture("butOnTop");
    const auto id = static_cast<alertwell::WindowHandle>(h.window->winId());
    h.ClickPicture("butOnTop");
    QVERIFY(pin->isPressed());
    QCOMPARE(pin->tag(), QStringLiteral("1"));
    QVERIFY(h.ctx.settings.AlwaysOnTop != 0);
    h.ClickPicture("butOnTop");
    QVERIFY(!pin->isPressed());
    QCOMPARE(pin->tag(), QStringLiteral("0"));
    QCOMPARE(h.ctx.settings.AlwaysOnTop, 0);
    QCOMPARE(h.topmost, (std::vector<std::pair<alertwell::WindowHandle, bool>>{{id, true}, {id, false}}));
    QCOMPARE(h.messages.beeps, 0);

    // Refused by the platform (no band in the window manager): a beep, and
    // the pin, the tag and the state stay off; the next click asks again.
    h.topmostWorks = false;
    for (int click = 1; click <= 2; ++click) {
      h.ClickPicture("butOnTop");
      QCOMPARE(h.messages.beeps, click);
      QVERIFY(!pin->isPressed());
      QCOMPARE(pin->tag(), QStringLiteral("0"));
      QCOMPARE(h.ctx.settings.AlwaysOnTop, 0);
    }
    QCOMPARE(h.topmost.size(), std::size_t{4});
  }

  void aStoredOnTopStateThatIsRefusedShowsThePinUpAndIsSavedOff() {
    MainWindowHarness h;
    h.topmostWorks = false;
    QVERIFY(h.Start());  // on top by default
    QCOMPARE(h.messages.beeps, 1);
    QVERIFY(!h.picture("butOnTop")->isPressed());
    QCOMPARE(h.picture("butOnTop")->tag(), QStringLiteral("0"));
    // Minimizing asks for no band the window is not in.
    h.window->showMinimized();
    h.window->showNormal();
    QCOMPARE(h.topmost.size(), std::size_t{1});
    QVERIFY(h.Close());
    QVERIFY(h.ReadIni().contains("AlwaysOnTop=0"));
  }

  void aMinimizedWindowOnTopGoesBackIntoTheBand() {
    MainWindowHarness h;
    QVERIFY(h.Start());  // on top by default
    h.topmost.clear();
    // Not while minimized: the request would restore the window at once.
    h.window->showMinimized();
    QVERIFY(h.window->isMinimized());
    QVERIFY(h.topmost.empty());
    h.window->showNormal();
    QCOMPARE(h.topmost.size(), std::size_t{1});
    QVERIFY(h.topmost[0].second);

    h.ClickPicture("butOnTop");  // off
    h.topmost.clear();
    h.window->showMinimized();
    h.window->showNormal();
    QVERIFY(h.topmost.empty());
  }

  void pushButtonsSpringBackAndRunTheirCommand() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    // No IDE among the fake windows: comment and uncomment say so.
    for (const char* name : {"butRemAdd", "butRemRem"}) {
      h.messages.boxes.clear();
      QSignalSpy spy(h.picture(name), &alertwell::PictureButton::clicked);
      h.ClickPicture(name);
      QVERIFY2(!h.picture(name)->isPressed(), name);
      QCOMPARE(spy.count(), 2);  // pressed, then released by the handler
      QCOMPARE(h.messages.boxes.size(), std::size_t{1});
      QVERIFY(h.messages.boxes[0].text.find("Can't activate Visual Basic") == 0);
    }
    h.messages.boxes.clear();
    h.ClickPicture("butHeader");
    QVERIFY(!h.picture("butHeader")->isPressed());
  }

  void copyPutsTheGeneratedCodeOnTheClipboard() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nDirectPaste=0\nSoundOnCopy=0\n"));
    QVERIFY(h.Start());
    QTest::keyClicks(h.text("txtMessage"), "Hello");
    h.Click("butCopy");
    QVERIFY(QString::fromStdString(h.clipboard.text).contains(QStringLiteral("Hello")));
    QCOMPARE(h.ctx.settings.WindowZ, 1);
  }

  void configurationButtonOpensTheDialogModalAndCentred() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    bool opened = false;
    QPoint centre;
    QWidget* focusWhileOpen = nullptr;
    bool springUp = false;
    OnNextModal([&](QWidget* modal) {
      opened = qobject_cast<alertwell::ConfigDialog*>(modal) != nullptr;
      if (modal) centre = modal->frameGeometry().center();
      focusWhileOpen = h.window->focusWidget();
      springUp = !h.picture("butConfig")->isPressed();
    });
    h.ClickPicture("butConfig");
    QVERIFY(opened);
    QVERIFY(springUp);
    QCOMPARE(focusWhileOpen, static_cast<QWidget*>(h.button("butTest")));
    const QPoint screenCentre = h.window->screen()->geometry().center();
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(centre.x()).arg(centre.y()).arg(screenCentre.x()).arg(screenCentre.y())));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
