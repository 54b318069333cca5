#include "ui/HeaderEditor.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "delivery/Platform.h"
#include "model/IniFile.h"
#include "model/MessageService.h"
#include "model/Paths.h"
#include "model/Text.h"
#include "model/TextEncoding.h"
#include "ui/AppContext.h"
#include "ui/CopyHeader.h"
#include "ui/DesignFont.h"
#include "ui/DrawnPictures.h"
#include "ui/HeaderEditorLayout.h"
#include "ui/Twips.h"

namespace alertwell {

namespace {

// File and clipboard text use CR LF; the editor holds plain line feeds.
QString ToEditorText(const std::string& utf8) {
  QString text = QString::fromUtf8(utf8);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// A code header is a few lines; a file beyond this is no header and is not
// shown (the editor would freeze for minutes laying it out), nor replaced.
constexpr std::size_t kMaxHeaderBytes = 1u << 20;
// Wrapping costs time growing with the square of a line's length: beyond
// this the text is shown unwrapped.
constexpr qsizetype kMaxWrappedLine = 16 * 1024;

qsizetype LongestLine(const QString& text) {
  qsizetype longest = 0;
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

std::string ToCrLfBytes(QString text) {
  // Paragraph breaks of the editor's document become line breaks.
  text.replace(QChar::ParagraphSeparator, u'\n');
  return ToCrLf(text.toStdString());
}

}  // namespace

HeaderEditor::HeaderEditor(AppContext& ctx, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), ctx_(ctx) {
  setObjectName(QStringLiteral("frmHeader"));
  setWindowTitle(QStringLiteral("Code header editor"));
  setModal(true);
  setFont(DesignFont(false));
  setFixedSize(Px(kHeaderEditorWidth), Px(kHeaderEditorHeight));
  auto place = [](QWidget* control, const char* name) {
    PlaceNamed(control, name, HeaderEditorPlace(name));
  };

  txtHeader_ = new QPlainTextEdit(this);
  place(txtHeader_, "txtHeader");
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(9);
  txtHeader_->setFont(fixed);
  txtHeader_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtHeader_->setTabChangesFocus(true);
  txtHeader_->setAccessibleName(QStringLiteral("Code header"));

  const struct {
    QToolButton* HeaderEditor::*member;
    const char* name;
    const char* icon;  // a dialog picture (DialogPicture)
    QSize iconSize;
    const char* tip;
  } pictures[] = {
      {&HeaderEditor::butDate_, "butDate", "calendar", {19, 17}, "Insert the date (%DATE%)"},
      {&HeaderEditor::butTime_, "butTime", "clock", {19, 17}, "Insert the time (%TIME%)"},
      {&HeaderEditor::butCut_, "butCut", "scissors", {16, 16}, "Cut"},
      {&HeaderEditor::butCopy_, "butCopy", "pages", {16, 16}, "Copy"},
      {&HeaderEditor::butPaste_, "butPaste", "clipboard", {16, 16}, "Paste"},
  };
  for (const auto& picture : pictures) {
    auto* b = new QToolButton(this);
    place(b, picture.name);
    b->setIcon(DialogPicture(picture.icon));
    b->setIconSize(picture.iconSize);
    b->setToolTip(QString::fromLatin1(picture.tip));
    b->setAccessibleName(b->toolTip());
    this->*picture.member = b;
  }

  chkLongDate_ = new QCheckBox(QStringLiteral("&Long date format"), this);
  place(chkLongDate_, "chkLongDate");
  // A wider desktop font may need more room; there is some before OK.
  const QSize need = chkLongDate_->sizeHint();
  if (need.width() > chkLongDate_->width() || need.height() > chkLongDate_->height()) {
    QRect r = chkLongDate_->geometry();
    const int roomBeforeOk = HeaderEditorPlace("butOK").left() - 4 - r.left();
    r.setWidth(std::min(std::max(need.width(), r.width()), roomBeforeOk));
    chkLongDate_->setGeometry(GrownAboutMiddle(r, need.height()));
  }

  butOK_ = new QPushButton(QStringLiteral("&OK"), this);
  place(butOK_, "butOK");
  butCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  place(butCancel_, "butCancel");
  // No default button: Enter belongs to the text.
  for (QPushButton* b : {butOK_, butCancel_}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  connect(butDate_, &QToolButton::clicked, this, [this] { insertText(QStringLiteral("%DATE%")); });
  connect(butTime_, &QToolButton::clicked, this, [this] { insertText(QStringLiteral("%TIME%")); });
  connect(butCut_, &QToolButton::clicked, this, &HeaderEditor::cutSelection);
  connect(butCopy_, &QToolButton::clicked, this, &HeaderEditor::copySelection);
  connect(butPaste_, &QToolButton::clicked, this, &HeaderEditor::pasteClipboard);
  connect(butOK_, &QPushButton::clicked, this, &HeaderEditor::accept);
  connect(butCancel_, &QPushButton::clicked, this, &HeaderEditor::reject);

  QWidget* order[] = {txtHeader_, chkLongDate_, butOK_,   butCancel_, butCut_,
                      butCopy_,   butPaste_,    butTime_, butDate_};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);

  // Loading: a missing or unreadable file leaves the text empty, unreported.
  try {
    std::string bytes;
    // As the header command reads it: the sample only when header.txt is not there.
    const std::string own = HeaderFilePath(ctx_);
    const std::string path =
        EntryExists(own) ? own : FindShippedFile(ctx_.programDir, ctx_.dataDir, "header.txt");
    if (ReadWholeFile(path, bytes)) {
      if (bytes.size() <= kMaxHeaderBytes) {
        const QString text = ToEditorText(DecodeTextFile(bytes));
        if (LongestLine(text) > kMaxWrappedLine) txtHeader_->setLineWrapMode(QPlainTextEdit::NoWrap);
        txtHeader_->setPlainText(text);
      } else {
        // Saving the empty editor over it would lose the file.
        fileTooLarge_ = true;
        txtHeader_->setReadOnly(true);
        txtHeader_->setPlaceholderText(
            QStringLiteral("header.txt is too large to edit here (%1 MB); it is left as it is.")
                .arg(static_cast<double>(bytes.size()) / (1024.0 * 1024.0), 0, 'f', 1));
        for (QWidget* button : {static_cast<QWidget*>(butDate_), static_cast<QWidget*>(butTime_),
                                static_cast<QWidget*>(butCut_), static_cast<QWidget*>(butPaste_)}) {
          button->setEnabled(false);
        }
      }
    }
  } catch (const std::exception&) {
    txtHeader_->clear();
  }
  chkLongDate_->setChecked(ctx_.settings.LongDate == 1);
  txtHeader_->setFocus(Qt::OtherFocusReason);
}

HeaderEditor::~HeaderEditor() = default;

void HeaderEditor::keyPressEvent(QKeyEvent* event) {
  // A push button that has the focus takes Enter itself, as on Windows;
  // anywhere else Enter works no button (auto-default buttons would stay
  // the default after the focus has left them).
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
      button->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void HeaderEditor::insertText(const QString& text) {
  QTextCursor cursor = txtHeader_->textCursor();
  cursor.insertText(text);  // replaces the selection; the caret ends behind
  txtHeader_->setTextCursor(cursor);
  txtHeader_->setFocus(Qt::OtherFocusReason);
}

void HeaderEditor::copySelection() {
  if (ctx_.clipboard) ctx_.clipboard->SetText(ToCrLfBytes(txtHeader_->textCursor().selectedText()));
  txtHeader_->setFocus(Qt::OtherFocusReason);
}

void HeaderEditor::cutSelection() {
  copySelection();
  QTextCursor cursor = txtHeader_->textCursor();
  cursor.removeSelectedText();
  txtHeader_->setTextCursor(cursor);
}

void HeaderEditor::pasteClipboard() {
  // A clipboard without text gives "": the selection goes, nothing comes in.
  const QString text = ctx_.clipboard ? ToEditorText(ctx_.clipboard->Text()) : QString();
  QTextCursor cursor = txtHeader_->textCursor();
  if (text.isEmpty())
    cursor.removeSelectedText();
  else
    cursor.insertText(text);
  txtHeader_->setTextCursor(cursor);
  txtHeader_->setFocus(Qt::OtherFocusReason);
}

void HeaderEditor::accept() {
  if (fileTooLarge_) {
    ctx_.settings.LongDate = chkLongDate_->isChecked() ? 1 : 0;
    QDialog::accept();
    return;
  }
  const std::string path = HeaderFilePath(ctx_);
  bool written = false;
  try {
    // toRawText keeps non-breaking spaces, which toPlainText would turn into blanks.
    const std::string content = ToCrLfBytes(txtHeader_->document()->toRawText());
    EnsureDirectory(ctx_.programDir);
    written = ReplaceFileAtomically(path, content);
  } catch (const std::exception&) {
    written = false;
  }
  if (!written) {
    ctx_.messages->Beep();
    ctx_.messages->Show(
        "Cannot write to file " + path + ". Check if the file is not on read-only media.",
        MsgStyle::Critical, kProgramTitle);
    return;
  }
  ctx_.settings.LongDate = chkLongDate_->isChecked() ? 1 : 0;
  QDialog::accept();
}

}  // namespace alertwell
