#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/MessageService.h"

namespace alertwell::testing {

// Records every beep and box, and answers boxes from a script (IdOk, or the
// box's only sensible answer, when the script runs dry).
class FakeMessageService : public MessageService {
 public:
  struct Box {
    std::string text;
    int style;
    std::string title;
    bool beepedBefore;  // a beep came right before this box
  };

  void Beep() override {
    ++beeps;
    events.push_back("beep");
    pendingBeep = true;
  }

  int Show(const std::string& text, int style, const std::string& title) override {
    boxes.push_back({text, style, title, pendingBeep});
    events.push_back("box:" + text);
    pendingBeep = false;
    if (onShow) onShow(boxes.back());
    if (answers.empty()) return IdOk;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  // Answers the next boxes in this order.
  void Script(std::initializer_list<int> next) { answers.insert(answers.end(), next); }

  int beeps = 0;
  bool pendingBeep = false;
  std::vector<Box> boxes;
  std::vector<std::string> events;
  std::deque<int> answers;
  // Runs while a box is up, as the user would look around then.
  std::function<void(const Box&)> onShow;
};

}  // namespace alertwell::testing
