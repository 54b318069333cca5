// The main window under a dark palette, as a dark desktop theme gives it,
// and under a light one: taken as screenshots, the code pane's colours and
// the window's pictures must stand out from what they are drawn on.
#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "MainWindowHarness.h"
#include "ui/CodePane.h"
#include "ui/ReadableColours.h"

using alertwell::CodePane;
using alertwell::ContrastRatio;
using alertwell::testing::MainWindowHarness;

namespace {

QPalette Palette(bool dark) {
  if (!dark) return QApplication::style()->standardPalette();
  // Colours of the common dark themes (Adwaita-dark, Breeze Dark).
  QPalette p;
  const QColor text(0xee, 0xee, 0xee);
  p.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
  p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

// The strongest contrast to `ground` of any pixel in `area`: the core of a
// glyph, where anti-aliasing does not blend it with the ground.
double StrongestContrast(const QImage& shot, const QRect& area, const QColor& ground) {
  double best = 1.0;
  const QRect inside = area.intersected(shot.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      best = std::max(best, ContrastRatio(QColor(shot.pixel(x, y)), ground));
    }
  }
  return best;
}

// The colour most pixels just around `area` have: the face a picture is
// drawn on.
QColor FaceAround(const QImage& shot, const QRect& area) {
  QHash<QRgb, int> counts;
  const QRect ring = area.adjusted(-1, -1, 1, 1);
  for (int y = ring.top(); y <= ring.bottom(); ++y) {
    for (int x = ring.left(); x <= ring.right(); ++x) {
      if (!area.contains(x, y)) ++counts[shot.pixel(x, y)];
    }
  }
  QRgb common = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      common = it.key();
    }
  }
  return QColor(common);
}

}  // namespace

class DarkPaletteTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

  void palettes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
  }

  void codeColoursReadOnThePane_data() { palettes_data(); }
  void codeColoursReadOnThePane() {
    QFETCH(bool, dark);
    QApplication::setPalette(Palette(dark));
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.text("txtMessage")->setText(QStringLiteral("Save changes?"));
    h.text("txtCaption")->setText(QStringLiteral("Save"));
    h.combo("cmbButtons")->setCurrentIndex(3);
    h.window->ShowCodePane(true);
    auto* pane = h.window->findChild<CodePane*>(QStringLiteral("txtCode"));
    QVERIFY(pane != nullptr && pane->isVisible());
    pane->moveCursor(QTextCursor::Start);
    const QImage shot = pane->viewport()->grab().toImage();
    const QColor ground = pane->palette().color(QPalette::Base);
    QCOMPARE(QColor(shot.pixel(shot.width() - 2, shot.height() - 2)), ground);

    struct Kind {
      const char* name;
      QString text;
    };
    const Kind kinds[] = {{"keyword", QStringLiteral("msgbox")},
                          {"string", QStringLiteral("\"Save\"")},
                          {"comment", QStringLiteral("' your code for YES button")}};
    for (const Kind& kind : kinds) {
      const int at = int(pane->toPlainText().indexOf(kind.text));
      QVERIFY2(at >= 0, kind.name);
      QTextCursor from(pane->document());
      from.setPosition(at);
      QTextCursor to(pane->document());
      to.setPosition(at + int(kind.text.size()));
      const QRect area = pane->cursorRect(from).united(pane->cursorRect(to)).adjusted(1, 0, -1, 0);
      const double contrast = StrongestContrast(shot, area, ground);
      QVERIFY2(contrast >= 4.5,
               qPrintable(QStringLiteral("%1 at %2:1").arg(kind.name).arg(contrast)));
    }
  }

  void picturesStandOutFromTheirButtons_data() { palettes_data(); }
  void picturesStandOutFromTheirButtons() {
    QFETCH(bool, dark);
    QApplication::setPalette(Palette(dark));
    MainWindowHarness h;
    QVERIFY(h.Start());
    for (const char* name : {"butDefault2", "butDefault3", "butRemAdd", "butRemRem", "butHeader",
                             "butModal", "butOnTop", "butTemplate", "butConfig"}) {
      auto* button = h.picture(name);
      const QImage shot = button->grab().toImage();
      QRect picture(QPoint(), button->iconSize());
      picture.moveCenter(shot.rect().center());
      const QColor face = FaceAround(shot, picture);
      // The strokes that draw the picture stand out from the face as a
      // control's parts must, 3:1 or better.
      const double contrast = StrongestContrast(shot, picture, face);
      QVERIFY2(contrast >= 3.0,
               qPrintable(
                   QStringLiteral("%1 at %2:1 on %3").arg(name).arg(contrast).arg(face.name())));
    }
  }
};

QTEST_MAIN(DarkPaletteTest)
#include "dark_palette_test.moc"
