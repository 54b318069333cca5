#include "ui/CodePane.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cmath>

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
  // It fills the window right of the designed controls, however wide the
  // user makes the window.
  if (parent != nullptr) {
    parent->installEventFilter(this);
    setGeometry(CodePaneRect(parent->size()));
  }
}

void CodePane::UseCodeFont() {
  // Set before the pane is first shown or filled, not while the window is
  // built: most starts never show it, and loading the font takes a while.
  if (codeFont_) return;
  codeFont_ = true;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(9);
  setFont(fixed);
  highlighter_->UseBackground(palette().color(QPalette::Base));
}

void CodePane::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && codeFont_) {
    highlighter_->UseBackground(palette().color(QPalette::Base));
  }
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

int CodePane::WidthShowingCode() const {
  // Laid out as the pane lays a line out: tabs to the next stop, the rest
  // at the font's own (fractional) advances.
  const QFontMetricsF metrics(font());
  const qreal stop = std::max<qreal>(tabStopDistance(), 1);
  qreal widest = 0;
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    qreal x = 0;
    QString run;
    for (const QChar c : block.text()) {
      if (c != u'\t') {
        run += c;
        continue;
      }
      x += metrics.horizontalAdvance(run);
      run.clear();
      x = (std::floor(x / stop) + 1) * stop;
    }
    widest = std::max(widest, x + metrics.horizontalAdvance(run));
  }
  const qreal margins = 2 * document()->documentMargin() + 2 * frameWidth() +
                        verticalScrollBar()->sizeHint().width() + cursorWidth();
  return static_cast<int>(std::ceil(widest + margins));
}

bool CodePane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(CodePaneRect(parentWidget()->size()));
  }
  return QPlainTextEdit::eventFilter(watched, event);
}

QRect CodePaneRect(const QSize& client) {
  const int left = Px(kCodePaneLeft);
  const int margin = Px(kCodePaneMargin);
  return QRect(left, margin, std::max(0, client.width() - left - margin),
               std::max(0, client.height() - 2 * margin));
}

}  // namespace alertwell
