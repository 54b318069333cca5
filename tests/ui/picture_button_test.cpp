// The picture button's group rule and its Click signal.
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "ui/PictureButton.h"

using alertwell::PictureButton;

class PictureButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void userClicksFollowTheGroupRule() {
    QWidget owner;
    PictureButton a(1, &owner), b(1, &owner), other(2, &owner);
    QSignalSpy spyA(&a, &PictureButton::clicked);
    QSignalSpy spyB(&b, &PictureButton::clicked);
    other.setValue(1);

    QTest::mouseClick(&a, Qt::LeftButton);
    QVERIFY(a.isPressed());
    QVERIFY(a.isChecked());  // drawn sunk
    QCOMPARE(spyA.count(), 1);
    QCOMPARE(spyA.takeFirst().at(0).toInt(), 1);

    // Pressing b releases a, and only a: group 2 is another group.
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(b.isPressed());
    QVERIFY(!a.isPressed());
    QVERIFY(!a.isChecked());
    QVERIFY(other.isPressed());
    QCOMPARE(spyB.takeFirst().at(0).toInt(), 1);
    QCOMPARE(spyA.takeFirst().at(0).toInt(), 0);

    // A click on the pressed button releases it: all may be up.
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(!a.isPressed() && !b.isPressed());
    QCOMPARE(spyB.takeFirst().at(0).toInt(), 0);
    QVERIFY(spyA.isEmpty());
  }

  void programChangesRaiseClickOnlyWhenTheStateChanges() {
    QWidget owner;
    PictureButton a(5, &owner), b(5, &owner);
    QSignalSpy spy(&a, &PictureButton::clicked);

    a.setValue(1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    a.setValue(1);  // no change, no Click
    QCOMPARE(spy.count(), 1);

    b.setPressed(true);  // the group releases a, which is a change of a
    QVERIFY(!a.isPressed());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
  }

  void theSignalComesAfterTheNewState() {
    // Handlers read the state: it must already be the new one.
    QWidget owner;
    PictureButton a(3, &owner);
    bool seenPressed = false;
    QObject::connect(&a, &PictureButton::clicked, [&](int) { seenPressed = a.isPressed(); });
    QTest::mouseClick(&a, Qt::LeftButton);
    QVERIFY(seenPressed);
  }

  void keyboardSpaceClicksLikeTheMouse() {
    QWidget owner;
    PictureButton a(4, &owner);
    owner.show();
    a.setFocus();
    QSignalSpy spy(&a, &PictureButton::clicked);
    QTest::keyClick(&a, Qt::Key_Space);
    QVERIFY(a.isPressed());
    QCOMPARE(spy.count(), 1);
  }

  void descriptionNamesTheButtonForScreenReaders() {
    QWidget owner;
    PictureButton a(1, &owner);
    a.setDescription(QStringLiteral("Always on top"));
    QCOMPARE(a.toolTip(), QStringLiteral("Always on top"));
    QCOMPARE(a.accessibleName(), QStringLiteral("Always on top"));
  }
};

QTEST_MAIN(PictureButtonTest)
#include "picture_button_test.moc"
