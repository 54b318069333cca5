#pragma once
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace alertwell {

struct AppContext;

// frmHeader: edits header.txt and the LongDate choice. OK writes the file in
// the program directory (atomically, CR LF, nothing appended) and sets
// LongDate in memory; Cancel, Esc and the close button discard.
class HeaderEditor : public QDialog {
  Q_OBJECT

 public:
  HeaderEditor(AppContext& ctx, QWidget* parent = nullptr);
  ~HeaderEditor() override;

 public slots:
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void insertText(const QString& text);
  void cutSelection();
  void copySelection();
  void pasteClipboard();

  AppContext& ctx_;
  QPlainTextEdit* txtHeader_ = nullptr;
  // header.txt is too large to show: it is left as it is, whatever OK does.
  bool fileTooLarge_ = false;
  QToolButton* butDate_ = nullptr;
  QToolButton* butTime_ = nullptr;
  QToolButton* butCut_ = nullptr;
  QToolButton* butCopy_ = nullptr;
  QToolButton* butPaste_ = nullptr;
  QCheckBox* chkLongDate_ = nullptr;
  QPushButton* butOK_ = nullptr;
  QPushButton* butCancel_ = nullptr;
};

}  // namespace alertwell
