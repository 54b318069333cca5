#include "ui/CodePane.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <algorithm>

#include "model/Text.h"
#include "ui/CodeHighlighter.h"
#include "ui/Twips.h"

namespace alertwell {

CodePane::CodePane(QWidget* parent)
    : QPlainTextEdit(parent), highlighter_(new CodeHighlighter(document())) {
  setObjectName(QStringLiteral("txtCode"));
  setAccessibleName(QStringLiteral("Generated code"));
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // As the header editor's text area: bars always there, so that a bar
  // that comes with the other never goes missing and the text never jumps.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(true);
  setUndoRedoEnabled(false);
}

void CodePane::UseCodeFont() {
  // Set before the pane is first shown or filled, not while the window is
  // built: most starts never show it, and loading the font takes a while.
  if (codeFont_) return;
  codeFont_ = true;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(9);
  setFont(fixed);
}

void CodePane::showEvent(QShowEvent* event) {
  UseCodeFont();
  QPlainTextEdit::showEvent(event);
}

void CodePane::ShowCode(const std::string& code, int tabsWidth) {
  UseCodeFont();
  // The tab width comes from a file the user may edit: keep it drawable.
  tabsWidth = std::clamp(tabsWidth, 1, 32);
  if (tabsWidth != tabsWidth_) {
    tabsWidth_ = tabsWidth;
    setTabStopDistance(tabsWidth * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  }
  if (code == code_) return;
  code_ = code;
  QString text = QString::fromStdString(code);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  QTextDocument* doc = document();
  if (lines.size() != doc->blockCount()) {
    // A new text scrolls back to the start; the reader keeps his place.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    setPlainText(text);
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
    return;
  }
  // A key press changes a line or two: only those are laid out and
  // coloured again, and the selection stays where it is elsewhere.
  QTextCursor edit(doc);
  edit.beginEditBlock();
  QTextBlock block = doc->firstBlock();
  for (const QString& line : lines) {
    if (block.text() != line) {
      QTextCursor cursor(block);
      cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      cursor.insertText(line);
    }
    block = block.next();
  }
  edit.endEditBlock();
}

QMimeData* CodePane::createMimeDataFromSelection() const {
  const QString text = textCursor().selection().toPlainText();
  auto* mime = new QMimeData;
  mime->setText(QString::fromStdString(ToCrLf(text.toStdString())));
  return mime;
}

void CodePane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu(event->pos());
  if (extra_ != nullptr) {
    menu->addSeparator();
    menu->addAction(extra_);
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

QRect CodePaneRect(int clientHeightTwips) {
  return TwipsRect(kCodePaneLeft, kCodePaneMargin, kCodePaneWidth,
                   clientHeightTwips - 2 * kCodePaneMargin);
}

int ClientWidthWithCodePane(int clientWidthTwips) {
  return std::max(clientWidthTwips, kCodePaneLeft + kCodePaneWidth + kCodePaneMargin);
}

}  // namespace alertwell
