// The main window on a screen scaled by two, as a dense screen's desktop
// scales it (QT_SCALE_FACTOR=2): the screen has half as many places, and the
// window's first place must still be on it, with the code pane or without.
#include <QApplication>
#include <QScreen>

#include "MainWindowHarness.h"

using alertwell::testing::MainWindowHarness;

class ScaledScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0); }

  void theFirstPlaceIsOnTheScreen_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::newRow("first run") << QByteArray();
    QTest::newRow("compact layout") << QByteArray("[Settings 32]\nBigLayout=0\n");
    QTest::newRow("code pane shown") << QByteArray("[Settings 32]\nCodePane=1\n");
  }
  void theFirstPlaceIsOnTheScreen() {
    QFETCH(QByteArray, ini);
    MainWindowHarness h;
    if (!ini.isEmpty()) QVERIFY(h.WriteIni(ini));
    QVERIFY(h.Start());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = h.window->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  ScaledScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scaled_screen_test.moc"
