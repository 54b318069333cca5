#pragma once
#include <QLabel>
#include <string>

namespace alertwell {

// Says so beside the message label when the message, once its line breaks
// are expanded, is longer than the prompt VB accepts. Typing stops far below
// the limit; a stored or read-back message can pass it.
class PromptLimitWarning : public QLabel {
  Q_OBJECT

 public:
  explicit PromptLimitWarning(QWidget* parent);
  void check(const std::string& message);
};

}  // namespace alertwell
