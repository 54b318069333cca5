#pragma once
#include <QPlainTextEdit>
#include <QRect>
#include <string>

class QAction;

namespace alertwell {

class CodeHighlighter;

// The code pane beside the main window's controls: the text Copy would
// deliver, read-only, monospaced, with tabs at the IDE's tab width and the
// syntax in colour. What the user copies from it has the CR LF line ends of
// the delivered code.
class CodePane : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CodePane(QWidget* parent);

  // Shows `code` (CR LF line ends) with tab stops every `tabsWidth`
  // characters; the same code and width again cost nothing.
  void ShowCode(const std::string& code, int tabsWidth);
  // The code as last given to ShowCode.
  const std::string& code() const { return code_; }
  // An entry added to the pane's own context menu (the toggle that hides it).
  void setExtraAction(QAction* action) { extra_ = action; }

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void UseCodeFont();

  CodeHighlighter* highlighter_;
  bool codeFont_ = false;
  std::string code_;
  int tabsWidth_ = 0;
  QAction* extra_ = nullptr;
};

// The pane's width and the gap it keeps to the window's edges, in twips: it
// stands right of the designed client area, as tall as the layout allows.
inline constexpr int kCodePaneWidth = 5925;
inline constexpr int kCodePaneMargin = 75;
inline constexpr int kCodePaneLeft = 3600;
QRect CodePaneRect(int clientHeightTwips);
int ClientWidthWithCodePane(int clientWidthTwips);

}  // namespace alertwell
