#pragma once
#include <QPlainTextEdit>
#include <QRect>
#include <QSize>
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
  // The pane's width, in pixels, that shows the widest line of the code
  // without scrolling.
  int WidthShowingCode() const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UseCodeFont();

  CodeHighlighter* highlighter_;
  bool codeFont_ = false;
  std::string code_;
  int tabsWidth_ = 0;
  QAction* extra_ = nullptr;
};

// The pane's designed width and the gap it keeps to the window's edges, in
// twips: it stands right of the designed client area, as tall as the layout
// allows. The window may be made wider (the pane widens) or narrower, down to
// the least width that still shows some code.
inline constexpr int kCodePaneWidth = 5925;
inline constexpr int kCodePaneLeastWidth = 1980;
inline constexpr int kCodePaneMargin = 75;
inline constexpr int kCodePaneLeft = 3600;
// The pane's place in a client area of `client` pixels.
QRect CodePaneRect(const QSize& client);

}  // namespace alertwell
