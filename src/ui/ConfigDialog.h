#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>

#include "ui/HelpLauncher.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace alertwell {

struct AppContext;
struct FieldVerdict;

// frmConfig: edits the configuration in ctx.settings. Built afresh from the
// settings at each opening; OK stores and saves them, Cancel, Esc and the
// close button discard. While it exists the main window is out of the
// always-on-top band (when it is normally on top).
class ConfigDialog : public QDialog {
  Q_OBJECT

 public:
  ConfigDialog(AppContext& ctx, QWidget* parent = nullptr);
  ~ConfigDialog() override;

  // Replaces the way the manual is opened (tests).
  void setUrlOpener(UrlOpener opener);

 public slots:
  void accept() override;
  void reject() override;
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes the controls of the layout table, finds the members among them,
  // gives each its behaviour and puts it at its place.
  void buildControls();
  void findControls();
  void setUpControls();
  void setFocusOrder();
  void load();
  void applySoundRule();
  void applyUseVarRule();
  void applyUseConstRule();
  void applyShowPasteRule();
  void applyRespIfBlockRule();
  // Field checks run when a field loses the focus; true when it passed.
  bool checkBaseTabs();
  bool checkTabsWidth();
  bool checkVarCapt();
  // Shows what a check had to say; true when it passed.
  bool applyVerdict(const FieldVerdict& verdict, QLineEdit* field);
  // Runs the check a field's focus loss left waiting; true when it passed.
  bool runPendingCheck();
  void releaseStuckButtons();
  void showHelp();
  void openHeaderEditor();
  void restoreTopmost();

  AppContext& ctx_;
  UrlOpener opener_;
  bool checking_ = false;  // a field check's message is up
  bool closing_ = false;   // OK or Cancel has started: no more checks
  bool tookTopmostBack_ = false;  // the main window went back on top
  QLineEdit* pendingCheck_ = nullptr;

  QTabWidget* tabs_ = nullptr;
  QPushButton* butHelp_ = nullptr;
  QPushButton* butOK_ = nullptr;
  QPushButton* butCancel_ = nullptr;
  // Misc.
  QCheckBox* chkSoundOnCopy_ = nullptr;
  QLineEdit* txtWavName_ = nullptr;
  QLineEdit* txtLastCommand_ = nullptr;
  QCheckBox* chkMinOnCopy_ = nullptr;
  QCheckBox* chkRespIfBlock_ = nullptr;
  QCheckBox* chkBeepOnTest_ = nullptr;
  QCheckBox* chkShowPaste_ = nullptr;
  QPushButton* butHeaderEditor_ = nullptr;
  QLineEdit* txtTabsWidth_ = nullptr;
  QLineEdit* txtBaseTabs_ = nullptr;
  // Variables
  QGroupBox* frmVar_ = nullptr;
  QCheckBox* chkUseVar_ = nullptr;
  QLineEdit* txtVarCapt_ = nullptr;
  QLineEdit* txtVarMsg_ = nullptr;
  QLineEdit* txtVarResp_ = nullptr;
  QLineEdit* txtVarNL_ = nullptr;
  // Constants
  QGroupBox* frmConst_ = nullptr;
  QCheckBox* chkUseConst_ = nullptr;
  QRadioButton* optVB3Const_ = nullptr;
  QRadioButton* optVB4Const_ = nullptr;
  QCheckBox* chkRespConst_ = nullptr;
  QComboBox* cmbRespStyle_ = nullptr;  // the answer block's form
  // About
  QLabel* lblAboutText_ = nullptr;
};

}  // namespace alertwell
