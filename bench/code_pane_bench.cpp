// What the code pane adds to a key press in the message box, for the largest
// design: the longest message, a caption as long, variables, three buttons and
// every flag. Prints figures; passes or fails nothing.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "MainWindowHarness.h"
#include "codegen/CodeGenerator.h"
#include "model/TemplateStore.h"
#include "ui/CodePane.h"

using alertwell::testing::MainWindowHarness;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPresses = 2000;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The median cost of one key press (a letter, then Backspace, alternately).
double KeyPress(QLineEdit* box, alertwell::CodePane* paintAlso) {
  std::vector<double> times;
  times.reserve(kPresses);
  for (int i = 0; i < kPresses; ++i) {
    const auto start = Clock::now();
    QTest::keyClick(box, i % 2 == 0 ? Qt::Key_W : Qt::Key_Backspace);
    if (paintAlso != nullptr) paintAlso->viewport()->repaint();
    times.push_back(Micros(Clock::now() - start));
  }
  std::nth_element(times.begin(), times.begin() + kPresses / 2, times.end());
  return times[kPresses / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  MainWindowHarness h;
  if (!h.WriteIni(
          "[Settings 32]\nUseVar=1\nAlwaysOnTop=0\n"
          "LastCommand=Call LogTheMessageBoxBeforeItIsShown(\"a rather long extra statement\")\n")) {
    return 1;
  }
  if (!h.Start()) return 1;
  QLineEdit* message = h.text("txtMessage");
  QString text;
  while (text.size() + 5 < 250) text += QStringLiteral("Word %NL% ").left(250 - text.size());
  h.window->designControls().SetMessageText(text.toStdString());
  h.window->designControls().SetCaptionText(std::string(255, 'c'));
  h.ClickPicture("butIcon1");
  h.combo("cmbButtons")->setCurrentIndex(2);
  h.ClickPicture("butDefault3");
  h.ClickPicture("butModal");
  message->setFocus();
  message->end(false);

  const double hidden = KeyPress(message, nullptr);
  h.window->ShowCodePane(true);
  auto* pane = h.window->findChild<alertwell::CodePane*>(QStringLiteral("txtCode"));
  const double shown = KeyPress(message, nullptr);
  const double shownPainted = KeyPress(message, pane);

  // The pane's own update alone: generate, compare, set and colour the text.
  std::vector<double> updates;
  const auto design = alertwell::CurrentDesign(h.window->designControls());
  auto other = design;
  other.message += "w";
  for (int i = 0; i < kPresses; ++i) {
    const auto start = Clock::now();
    pane->ShowCode(alertwell::GenerateCode(i % 2 == 0 ? other : design, h.ctx.settings),
                   h.ctx.settings.TabsWidth);
    updates.push_back(Micros(Clock::now() - start));
  }
  std::nth_element(updates.begin(), updates.begin() + kPresses / 2, updates.end());

  std::printf("largest design: %zu characters of code in %d lines\n", pane->code().size(),
              pane->document()->blockCount() - 1);
  std::printf("key press, pane hidden:              %8.1f us (median of %d)\n", hidden, kPresses);
  std::printf("key press, pane shown:               %8.1f us\n", shown);
  std::printf("key press, pane shown and repainted: %8.1f us\n", shownPainted);
  std::printf("the pane's part of a key press:      %8.1f us (%.1f us with its repaint)\n",
              shown - hidden, shownPainted - hidden);
  std::printf("pane update alone (generate + show): %8.1f us\n", updates[kPresses / 2]);
  h.window->hide();
  return 0;
}
