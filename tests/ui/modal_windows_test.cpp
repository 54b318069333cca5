// A modal window that the window manager minimizes comes straight back, and
// the main window it took down with it too; other windows minimize as asked.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ui/ModalWindowsStayUp.h"

class ModalWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { alertwell::KeepModalWindowsUp(*qApp); }

  void aMinimizedModalDialogComesBack() {
    QWidget main;
    main.show();
    QDialog dialog(&main);
    dialog.setModal(true);
    dialog.show();
    // The window manager iconifies the dialog's whole group.
    main.setWindowState(Qt::WindowMinimized);
    dialog.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!dialog.isMinimized());
    QVERIFY(!main.isMinimized());
    QVERIFY(dialog.isVisible());
  }

  void aMessageBoxComesBack() {
    QWidget main;
    main.show();
    bool cameBack = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      box->setWindowState(Qt::WindowMinimized);
      QTimer::singleShot(50, [&cameBack, box] {
        cameBack = !box->isMinimized();
        box->accept();
      });
    });
    QMessageBox::information(&main, QStringLiteral("Alertwell"), QStringLiteral("Hello"));
    QVERIFY(cameBack);
  }

  void otherWindowsMinimizeAsAsked() {
    QWidget main;
    main.show();
    QDialog modeless(&main);
    modeless.show();
    modeless.setWindowState(Qt::WindowMinimized);
    main.setWindowState(Qt::WindowMinimized);
    QTest::qWait(50);
    QVERIFY(modeless.isMinimized());
    QVERIFY(main.isMinimized());
  }
};

QTEST_MAIN(ModalWindowsTest)
#include "modal_windows_test.moc"
