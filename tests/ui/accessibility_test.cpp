// The windows as a screen reader finds them through the accessibility
// interface: every control that takes the focus has a name, the fields are
// named by their labels, the picture buttons say what kind they are, and
// the configuration dialog's pages and header-editor key work from anywhere.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "MainWindowHarness.h"
#include "ui/ConfigDialog.h"
#include "ui/HeaderEditor.h"

using alertwell::ConfigDialog;
using alertwell::HeaderEditor;
using alertwell::testing::MainWindowHarness;

namespace {

QString Describe(QAccessibleInterface* node) {
  QObject* object = node->object();
  return QStringLiteral("%1 (%2, role %3)")
      .arg(object ? object->objectName() : QString(),
           object ? object->metaObject()->className() : "", QString::number(node->role()));
}

// Every node below `window` that takes the focus, or is a picture, and has no
// name: what a screen reader would read as nothing.
QStringList Unnamed(QWidget* window) {
  QStringList unnamed;
  std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(window)};
  while (!todo.empty()) {
    QAccessibleInterface* node = todo.back();
    todo.pop_back();
    if (node == nullptr) continue;
    const bool mustBeNamed = node->state().focusable || node->role() == QAccessible::Graphic;
    if (mustBeNamed && node->text(QAccessible::Name).trimmed().isEmpty()) unnamed << Describe(node);
    for (int i = 0; i < node->childCount(); ++i) todo.push_back(node->child(i));
  }
  return unnamed;
}

QAccessibleInterface* Node(QWidget* window, const char* name) {
  auto* widget = window->findChild<QWidget*>(QString::fromLatin1(name));
  if (widget == nullptr) qFatal("no control %s", name);
  return QAccessible::queryAccessibleInterface(widget);
}

struct OpenDialog {
  explicit OpenDialog(MainWindowHarness& h) : dialog(h.ctx) {
    dialog.show();
    dialog.activateWindow();
  }
  ConfigDialog dialog;
};

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyFocusableControlOfEveryWindowHasAName() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.window->ShowCodePane(true);
    QStringList unnamed = Unnamed(h.window.get());
    {
      ConfigDialog dialog(h.ctx, h.window.get());
      unnamed += Unnamed(&dialog);
    }
    {
      HeaderEditor editor(h.ctx, h.window.get());
      unnamed += Unnamed(&editor);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
  }

  void fieldsAreNamedByTheirLabels_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    auto row = [](const char* window, const char* control, const char* name) {
      QTest::newRow(control) << QString::fromLatin1(window) << QString::fromLatin1(control)
                             << QString::fromLatin1(name);
    };
    row("main", "cmbTemplate", "Template");
    row("main", "cmbButtons", "Buttons: OK");
    row("main", "txtMessage", "Message");
    row("config", "txtWavName", "Sound file");
    row("config", "txtLastCommand", "Add this line to the beginning of generated code:");
    row("config", "txtTabsWidth", "TAB width:");
    row("config", "txtBaseTabs", "Default indent:");
    row("config", "txtVarCapt", "Caption:");
    row("config", "txtVarMsg", "Message:");
    row("config", "txtVarResp", "Response:");
    row("config", "txtVarNL", "Variable for linefeed:");
    row("config", "picLogo", "Alertwell logo");
    row("header", "txtHeader", "Code header");
  }
  void fieldsAreNamedByTheirLabels() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    MainWindowHarness h;
    QVERIFY(h.Start());
    ConfigDialog dialog(h.ctx, h.window.get());
    HeaderEditor editor(h.ctx, h.window.get());
    QWidget* top = window == "main"     ? static_cast<QWidget*>(h.window.get())
                   : window == "config" ? static_cast<QWidget*>(&dialog)
                                        : static_cast<QWidget*>(&editor);
    QAccessibleInterface* node = Node(top, control.toLatin1().constData());
    QCOMPARE(node->text(QAccessible::Name), name);
    // A field inside a frame is labelled by its label, not by the frame.
    for (const auto& [other, relation] : node->relations(QAccessible::Label)) {
      QVERIFY2(qobject_cast<QLabel*>(other->object()) != nullptr, qPrintable(Describe(other)));
    }
  }

  void theTemplateEditFieldHasItsName() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    auto* edit = QAccessible::queryAccessibleInterface(h.templates()->lineEdit());
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Template name"));
    // The list tells its name and, apart, what it holds.
    QCOMPARE(Node(h.window.get(), "cmbTemplate")->text(QAccessible::Value),
             QStringLiteral("Untitled"));
  }

  void theClosedButtonSetListSaysItsChoice() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QComboBox* box = h.combo("cmbButtons");
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
    box->setCurrentIndex(3);
    QVERIFY(!box->view()->isVisible());
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Buttons: YES, NO, CANCEL"));
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("YES, NO, CANCEL"));
    // The open list keeps the plain name; its entries carry the choices.
    QCOMPARE(node->child(0)->text(QAccessible::Name), QStringLiteral("Buttons"));
  }

  // The window's context menu is there for a screen reader: its commands are
  // the window's actions before the menu opens, and the menu that opens is
  // one with a name and its entries, the same menu each time.
  void theWindowsContextMenuReachesScreenReaders() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(h.window.get())->actionInterface();
    QVERIFY(actions != nullptr);
    const QStringList names = actions->actionNames();
    QVERIFY2(names.contains(QStringLiteral("Show code")), qPrintable(names.join(", ")));
    QVERIFY2(names.contains(QStringLiteral("Read back MsgBox call")), qPrintable(names.join(", ")));
    QCOMPARE(actions->keyBindingsForAction(QStringLiteral("Show code")), QStringList{"F6"});
    actions->doAction(QStringLiteral("Show code"));
    QVERIFY(h.window->codePaneShown());

    QMenu* first = nullptr;
    for (int round = 0; round < 2; ++round) {
      // The menu key over a label, which has no menu of its own.
      QWidget* label = h.window->findChild<QWidget*>(QStringLiteral("lblCaption"));
      QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(2, 2),
                            label->mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(label, &key);
      QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (first == nullptr) first = menu;
      QCOMPARE(menu, first);
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);
      QCOMPARE(node->role(), QAccessible::PopupMenu);
      QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Window menu"));
      QStringList entries;
      for (int i = 0; i < node->childCount(); ++i)
        entries << node->child(i)->text(QAccessible::Name);
      QVERIFY2(entries.contains(QStringLiteral("Show code")), qPrintable(entries.join(", ")));
      QVERIFY2(entries.contains(QStringLiteral("Read back MsgBox call")),
               qPrintable(entries.join(", ")));
      menu->close();
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
  }

  void popupListsAreNamedWhenFirstNeeded_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("opened");  // else a screen reader asks for it
    QTest::addColumn<QString>("name");
    QTest::newRow("set list, opened") << "cmbButtons" << true << "Buttons";
    QTest::newRow("set list, asked for") << "cmbButtons" << false << "Buttons";
    QTest::newRow("template list, opened") << "cmbTemplate" << true << "Templates";
    QTest::newRow("template list, asked for") << "cmbTemplate" << false << "Templates";
  }
  void popupListsAreNamedWhenFirstNeeded() {
    QFETCH(QString, control);
    QFETCH(bool, opened);
    QFETCH(QString, name);
    MainWindowHarness h;
    // An empty list opens no popup.
    QVERIFY(h.WriteIni("[Templates]\r\nTemplateCount=1\r\nTemplate000=Alpha|||0|0|0|0\r\n"));
    QVERIFY(h.Start());
    QComboBox* box = h.combo(control.toLatin1().constData());
    // Building the window makes no popup that Qt itself does not make.
    if (!box->isEditable()) QVERIFY(box->findChild<QAbstractItemView*>() == nullptr);
    QAccessibleInterface* list = nullptr;
    if (opened) {
      box->showPopup();
      QTRY_VERIFY(box->view()->isVisible());
      list = QAccessible::queryAccessibleInterface(box->view());
      box->hidePopup();
    } else {
      list = QAccessible::queryAccessibleInterface(box)->child(0);
    }
    QVERIFY(list != nullptr);
    QCOMPARE(list->object(), box->view());
    QCOMPARE(list->text(QAccessible::Name), name);
  }

  void windowsAndPictureButtonsHaveTheirRoles_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("toggle");
    const int button = QAccessible::Button;
    const int toggle = QAccessible::CheckBox;
    for (const char* push : {"butHeader", "butRemAdd", "butRemRem", "butConfig"}) {
      QTest::newRow(push) << QString::fromLatin1(push) << button << false;
    }
    for (const char* t : {"butOnTop", "butTemplate", "butDefault2", "butDefault3", "butModal",
                          "butIcon0", "butIcon3"}) {
      QTest::newRow(t) << QString::fromLatin1(t) << toggle << true;
    }
  }
  void windowsAndPictureButtonsHaveTheirRoles() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(bool, toggle);
    MainWindowHarness h;
    QVERIFY(h.Start());
    QCOMPARE(QAccessible::queryAccessibleInterface(h.window.get())->role(), QAccessible::Window);
    auto* picture = h.picture(control.toLatin1().constData());
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(picture);
    QCOMPARE(int(node->role()), role);
    QCOMPARE(bool(node->state().checkable), toggle);
    QCOMPARE(bool(node->state().checked), toggle && picture->isPressed());
    if (toggle) {
      // Worked through the interface, as a screen reader does: the state follows.
      const bool before = picture->isPressed();
      node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      QCOMPARE(picture->isPressed(), !before);
      QCOMPARE(bool(node->state().checked), !before);
    } else {
      QVERIFY(node->actionInterface()->actionNames().contains(
          QAccessibleActionInterface::pressAction()));
    }
  }

  void configurationPagesTurnFromAnywhere_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    const int ctrl = Qt::ControlModifier;
    // The dialog opens with the Variables page in front and OK focused.
    QTest::newRow("OK, Ctrl+PgDn") << "butOK" << int(Qt::Key_PageDown) << ctrl << 2;
    QTest::newRow("OK, Ctrl+PgUp") << "butOK" << int(Qt::Key_PageUp) << ctrl << 0;
    QTest::newRow("Help, Ctrl+Tab") << "butHelp" << int(Qt::Key_Tab) << ctrl << 2;
    QTest::newRow("Cancel, Ctrl+Shift+Tab")
        << "butCancel" << int(Qt::Key_Backtab) << int(ctrl | Qt::ShiftModifier) << 0;
    QTest::newRow("a field on the page, Ctrl+PgDn")
        << "txtVarNL" << int(Qt::Key_PageDown) << ctrl << 2;
    QTest::newRow("tab row, Ctrl+PgUp") << "TabDlg" << int(Qt::Key_PageUp) << ctrl << 0;
  }
  void configurationPagesTurnFromAnywhere() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    MainWindowHarness h;
    QVERIFY(h.Start());
    OpenDialog open(h);
    QVERIFY(QTest::qWaitForWindowActive(&open.dialog));
    auto* tabs = open.dialog.findChild<QTabWidget*>(QStringLiteral("TabDlg"));
    QWidget* start = open.dialog.findChild<QWidget*>(focus);
    if (auto* tw = qobject_cast<QTabWidget*>(start)) start = tw->tabBar();
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(tabs->currentIndex(), page);
    // Focus never stays on a page that went away.
    QVERIFY(QApplication::focusWidget() != nullptr && QApplication::focusWidget()->isVisible());
  }

  void headerEditorKeyWorksFromEveryPage() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    OpenDialog open(h);
    QVERIFY(QTest::qWaitForWindowActive(&open.dialog));
    auto* tabs = open.dialog.findChild<QTabWidget*>(QStringLiteral("TabDlg"));
    for (int page = 0; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      open.dialog.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&open.dialog));
      // The button's own mnemonic clicks it after a moment, as a click looks.
      bool opened = false;
      QTimer poll;
      connect(&poll, &QTimer::timeout, [&opened] {
        if (auto* editor = qobject_cast<HeaderEditor*>(QApplication::activeModalWidget())) {
          opened = true;
          editor->reject();
        }
      });
      poll.start(5);
      QTest::keyClick(open.dialog.findChild<QWidget*>(QStringLiteral("butOK")), Qt::Key_E,
                      Qt::AltModifier);
      QTRY_VERIFY2(opened, qPrintable(tabs->tabText(page)));
    }
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
