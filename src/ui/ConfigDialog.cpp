#include "ui/ConfigDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ConfigFieldRules.h"
#include "model/GeneratorSettings.h"
#include "model/TemplateRecord.h"
#include "model/MessageService.h"
#include "model/ProgramVersion.h"
#include "model/Text.h"
#include "ui/AppContext.h"
#include "ui/CheckBoxFrame.h"
#include "ui/ConfigDialogLayout.h"
#include "ui/DesignFont.h"
#include "ui/DrawnPictures.h"
#include "ui/DialogKeys.h"
#include "ui/HeaderEditor.h"
#include "ui/Twips.h"
#include "ui/WindowRoutines.h"

namespace alertwell {

namespace {

// Page controls are designed relative to the tab control's corner; the page
// area starts below the tab row and inside the control's frame.
constexpr int kTabRowTwips = 350;
constexpr int kPageFrameTwips = 30;

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsPage(std::string_view name) {
  return std::any_of(std::begin(kConfigPages), std::end(kConfigPages),
                     [name](const ConfigPage& page) { return page.name == name; });
}

// Pixels for a row's place, stretched across by `sx`.
QRect ToPixels(const ConfigControlRow& row, double sx) {
  const bool onPage = IsPage(row.in);
  const int left = onPage ? row.left - kPageFrameTwips : row.left;
  const int top = onPage ? row.top - kTabRowTwips : row.top;
  return QRect(ScaledPx(left, sx), Px(top), ScaledPx(row.width, sx), Px(row.height));
}

QWidget* MakeControl(ConfigControlKind kind, const QString& caption, QWidget* parent) {
  switch (kind) {
    case ConfigControlKind::Tabs: return new QTabWidget(parent);
    case ConfigControlKind::Button: return new QPushButton(caption, parent);
    case ConfigControlKind::Check: return new QCheckBox(caption, parent);
    case ConfigControlKind::Option: return new QRadioButton(caption, parent);
    case ConfigControlKind::Edit: return new QLineEdit(parent);
    case ConfigControlKind::Label: return new QLabel(caption, parent);
    case ConfigControlKind::List: return new QComboBox(parent);
    case ConfigControlKind::Frame: return new CheckBoxFrame(parent);
  }
  return nullptr;
}

// A control made for a row of the layout.
struct MadeControl {
  QWidget* widget;
  const ConfigControlRow* row;
};

// One control for each row of the layout, held by the window the row names;
// the tab control gets its pages as it is made.
std::vector<MadeControl> MakeControls(QDialog* dialog) {
  std::vector<MadeControl> made;
  QTabWidget* tabs = nullptr;
  auto holder = [&](std::string_view name) -> QWidget* {
    if (name == kConfigDialogName) return dialog;
    for (const MadeControl& control : made)
      if (control.row->name == name) return control.widget;
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
      if (tabs->widget(i)->objectName() == ToQString(name)) return tabs->widget(i);
    return nullptr;
  };
  for (const ConfigControlRow& row : kConfigDialogLayout) {
    QWidget* widget = MakeControl(row.kind, ToQString(row.caption), holder(row.in));
    widget->setObjectName(ToQString(row.name));
    made.push_back({widget, &row});
    if (row.kind == ConfigControlKind::Tabs) {
      tabs = static_cast<QTabWidget*>(widget);
      for (const ConfigPage& page : kConfigPages) {
        auto* pageWidget = new QWidget;
        pageWidget->setObjectName(ToQString(page.name));
        tabs->addTab(pageWidget, ToQString(page.caption));
      }
    }
  }
  return made;
}

// Puts every control at its place. The design's sizes fit the font it was
// drawn for. A wider desktop font stretches the layout evenly across, so that
// no caption is cut; a taller one lets each caption grow about its middle
// (the rows have room for it).
void PlaceControls(QDialog* dialog, const std::vector<MadeControl>& made) {
  auto hasCaption = [](const QWidget* widget) {
    const auto* l = qobject_cast<const QLabel*>(widget);
    const auto* b = qobject_cast<const QAbstractButton*>(widget);
    return (b && !b->text().isEmpty()) || (l && !l->wordWrap() && !l->text().isEmpty());
  };
  double sx = 1.0;
  for (const auto& [widget, row] : made)
    if (hasCaption(widget))
      sx = std::max(sx, (widget->sizeHint().width() + 1.0) / ToPixels(*row, 1.0).width());
  for (const auto& [widget, row] : made) {
    const QRect px = ToPixels(*row, sx);
    widget->setGeometry(hasCaption(widget) ? GrownAboutMiddle(px, widget->sizeHint().height())
                                           : px);
  }
  dialog->setFixedSize(ScaledPx(kConfigDialogWidth, sx), Px(kConfigDialogHeight));
}

const char* const kNoticeText =
    "Alertwell is free to use, to copy and to give away, on its own or together with "
    "other software, as long as this notice goes with it. It comes without any warranty."
    "\n\n"
    "Press F1 or click Help to read the user manual: every option on these pages and "
    "its effect on the generated code is explained there.";

template <typename Step>
void RunStep(Step&& step) {
  // A failing step is skipped; the next one runs.
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

ConfigDialog::ConfigDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags),
      ctx_(ctx) {
  setObjectName(ToQString(kConfigDialogName));
  setWindowTitle(QStringLiteral("Configuration"));
  setModal(true);
  setFont(DesignFont(true));

  buildControls();
  setFocusOrder();
  load();

  AddPageSwitchKeys(this, tabs_);
  AddShortcutFromEveryPage(this, tabs_, butHeaderEditor_, QKeySequence(Qt::ALT | Qt::Key_E));
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, &ConfigDialog::showHelp);
  butOK_->setFocus(Qt::OtherFocusReason);
}

ConfigDialog::~ConfigDialog() = default;

void ConfigDialog::setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

void ConfigDialog::buildControls() {
  const std::vector<MadeControl> made = MakeControls(this);
  tabs_ = findChild<QTabWidget*>(QStringLiteral("TabDlg"));
  findControls();
  setUpControls();
  PlaceControls(this, made);
  // The logo is drawn in the size designed for it, sharp on dense screens.
  auto* logo = findChild<QLabel*>(QStringLiteral("picLogo"));
  const ConfigControlRow* logoRow = ConfigControlNamed("picLogo");
  logo->setPixmap(DialogPicture("logo").pixmap(
      TwipsRect(0, 0, logoRow->width, logoRow->height).size(), devicePixelRatioF()));
  logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ConfigDialog::findControls() {
  auto find = [this]<typename T>(T*& member, const char* name) {
    member = findChild<T*>(QString::fromLatin1(name));
  };
  find(butHelp_, "butHelp");
  find(butOK_, "butOK");
  find(butCancel_, "butCancel");
  find(chkSoundOnCopy_, "chkSoundOnCopy");
  find(txtWavName_, "txtWavName");
  find(txtLastCommand_, "txtLastCommand");
  find(chkMinOnCopy_, "chkMinOnCopy");
  find(chkRespIfBlock_, "chkRespIfBlock");
  find(chkBeepOnTest_, "chkBeepOnTest");
  find(chkShowPaste_, "chkShowPaste");
  find(butHeaderEditor_, "butHeaderEditor");
  find(txtTabsWidth_, "txtTabsWidth");
  find(txtBaseTabs_, "txtBaseTabs");
  find(frmVar_, "frmVar");
  find(chkUseVar_, "chkUseVar");
  find(txtVarCapt_, "txtVarCapt");
  find(txtVarMsg_, "txtVarMsg");
  find(txtVarResp_, "txtVarResp");
  find(txtVarNL_, "txtVarNL");
  find(frmConst_, "frmConst");
  find(chkUseConst_, "chkUseConst");
  find(optVB3Const_, "optVB3Const");
  find(optVB4Const_, "optVB4Const");
  find(chkRespConst_, "chkRespConst");
  find(cmbRespStyle_, "cmbRespStyle");
  find(lblAboutText_, "lblAboutText");
}

void ConfigDialog::setUpControls() {
  tabs_->setUsesScrollButtons(false);
  tabs_->setAccessibleName(QStringLiteral("Pages"));
  butOK_->setDefault(true);
  // Clicking Cancel must not take the focus: leaving a field for Cancel would
  // run the field's check on a dialog that is being thrown away.
  butCancel_->setFocusPolicy(Qt::TabFocus);
  connect(butOK_, &QPushButton::clicked, this, &ConfigDialog::accept);
  connect(butCancel_, &QPushButton::clicked, this, &ConfigDialog::reject);
  connect(butHelp_, &QPushButton::clicked, this, &ConfigDialog::showHelp);
  for (QLineEdit* field : findChildren<QLineEdit*>()) field->installEventFilter(this);

  // Misc.
  txtWavName_->setEnabled(false);
  txtWavName_->setAccessibleName(QStringLiteral("Sound file"));
  connect(chkSoundOnCopy_, &QCheckBox::toggled, this, &ConfigDialog::applySoundRule);
  connect(chkShowPaste_, &QCheckBox::toggled, this, &ConfigDialog::applyShowPasteRule);
  connect(chkRespIfBlock_, &QCheckBox::toggled, this, &ConfigDialog::applyRespIfBlockRule);
  connect(butHeaderEditor_, &QPushButton::clicked, this, &ConfigDialog::openHeaderEditor);

  // Variables and Constants: the frames are named after their title boxes.
  static_cast<CheckBoxFrame*>(frmVar_)->setTitleWidget(chkUseVar_);
  connect(chkUseVar_, &QCheckBox::toggled, this, &ConfigDialog::applyUseVarRule);
  static_cast<CheckBoxFrame*>(frmConst_)->setTitleWidget(chkUseConst_);
  optVB3Const_->setChecked(true);
  connect(chkUseConst_, &QCheckBox::toggled, this, &ConfigDialog::applyUseConstRule);
  cmbRespStyle_->addItems({QStringLiteral("Select Case ... End Select"),
                           QStringLiteral("If ... ElseIf ... End If")});
  cmbRespStyle_->setAccessibleName(QStringLiteral("Answer block"));
  cmbRespStyle_->view()->setAccessibleName(QStringLiteral("Answer blocks"));

  // Screen readers name each box by its label.
  const std::pair<const char*, QWidget*> buddies[] = {
      {"lblLastCommand", txtLastCommand_},
      {"lblTabsWidth", txtTabsWidth_},
      {"lblBaseTabs", txtBaseTabs_},
      {"lblVar0", txtVarCapt_},
      {"lblVar1", txtVarMsg_},
      {"lblVar2", txtVarResp_},
      {"lblVarNL", txtVarNL_},
      {"lblRespStyle", cmbRespStyle_},
  };
  for (const auto& [label, field] : buddies)
    findChild<QLabel*>(QString::fromLatin1(label))->setBuddy(field);

  // About.
  QFont big = font();
  big.setPointSizeF(22.5);
  big.setBold(true);
  big.setItalic(true);
  findChild<QLabel*>(QStringLiteral("lblProduct"))->setFont(big);
  // The program sets its version at start; the built-in one is for tests.
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = QString::fromLatin1(kProgramVersion);
  findChild<QLabel*>(QStringLiteral("lblVersion"))->setText(QStringLiteral("Version ") + version);
  lblAboutText_->setWordWrap(true);
  lblAboutText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  findChild<QLabel*>(QStringLiteral("picLogo"))
      ->setAccessibleName(QStringLiteral("Alertwell logo"));
}

void ConfigDialog::setFocusOrder() {
  QWidget* order[] = {butOK_,        butCancel_,     chkSoundOnCopy_, txtWavName_,
                      txtLastCommand_, chkMinOnCopy_, chkRespIfBlock_, chkBeepOnTest_,
                      chkShowPaste_, butHeaderEditor_, txtTabsWidth_, txtBaseTabs_,
                      chkUseVar_,    txtVarCapt_,    txtVarMsg_,      txtVarResp_,
                      txtVarNL_,     chkUseConst_,   optVB3Const_,    optVB4Const_,
                      chkRespConst_, cmbRespStyle_,  butHelp_,       tabs_};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

void ConfigDialog::load() {
  const GeneratorSettings& s = ctx_.settings;
  RunStep([&] {
    if (s.UseVar) {
      chkUseVar_->setChecked(true);
    } else {
      txtVarCapt_->setEnabled(false);
      txtVarMsg_->setEnabled(false);
      txtVarResp_->setEnabled(false);
    }
  });
  RunStep([&] {
    if (s.UseConst) {
      chkUseConst_->setChecked(true);
    } else {
      optVB3Const_->setEnabled(false);
      optVB4Const_->setEnabled(false);
    }
  });
  RunStep([&] {
    if (s.Platform == ConstantSet::VisualBasic3) optVB3Const_->setChecked(true);
    if (s.Platform == ConstantSet::VisualBasic4) optVB4Const_->setChecked(true);
  });
  RunStep([&] {
    txtVarCapt_->setText(QString::fromStdString(s.VarCapt));
    txtVarMsg_->setText(QString::fromStdString(s.VarMsg));
    txtVarResp_->setText(QString::fromStdString(s.VarResp));
    txtVarNL_->setText(QString::fromStdString(s.VarNL));
  });
  RunStep([&] { txtTabsWidth_->setText(QString::number(s.TabsWidth)); });
  RunStep([&] {
    chkBeepOnTest_->setChecked(s.BeepOnTest != 0);
    chkSoundOnCopy_->setChecked(s.SoundOnCopy != 0);
    chkRespIfBlock_->setChecked(s.RespIfBlock != 0);
    chkMinOnCopy_->setChecked(s.MinOnCopy != 0);
  });
  RunStep([&] {
    if (s.DirectPaste)
      chkShowPaste_->setChecked(true);
    else
      txtTabsWidth_->setEnabled(false);
  });
  RunStep([&] {
    chkRespConst_->setChecked(s.RespConst != 0 && s.RespIfBlock != 0);
    chkRespConst_->setEnabled(s.RespIfBlock != 0);
    cmbRespStyle_->setCurrentIndex(s.RespStyle == ResponseStyle::IfElseIf ? 1 : 0);
    cmbRespStyle_->setEnabled(s.RespIfBlock != 0);
  });
  RunStep([&] {
    txtLastCommand_->setText(QString::fromStdString(s.LastCommand));
    txtBaseTabs_->setText(QString::number(s.BaseTabs));
    txtWavName_->setText(QString::fromStdString(s.WavName));
  });
  RunStep([&] {
    if (s.AlwaysOnTop && ctx_.setMainWindowTopmost) ctx_.setMainWindowTopmost(false);
  });
  RunStep([&] { lblAboutText_->setText(QString::fromUtf8(kNoticeText)); });
  RunStep([&] { tabs_->setCurrentIndex(1); });
}

void ConfigDialog::applySoundRule() { txtWavName_->setEnabled(chkSoundOnCopy_->isChecked()); }

void ConfigDialog::applyUseVarRule() {
  const bool on = chkUseVar_->isChecked();
  txtVarCapt_->setEnabled(on);
  txtVarMsg_->setEnabled(on);
  txtVarResp_->setEnabled(on);
}

void ConfigDialog::applyUseConstRule() {
  const bool on = chkUseConst_->isChecked();
  optVB3Const_->setEnabled(on);
  optVB4Const_->setEnabled(on);
}

void ConfigDialog::applyShowPasteRule() {
  const bool on = chkShowPaste_->isChecked();
  txtBaseTabs_->setEnabled(!on);
  txtTabsWidth_->setEnabled(on);
}

void ConfigDialog::applyRespIfBlockRule() {
  cmbRespStyle_->setEnabled(chkRespIfBlock_->isChecked());
  if (chkRespIfBlock_->isChecked()) {
    chkRespConst_->setEnabled(true);
    chkRespConst_->setChecked(ctx_.settings.RespConst != 0);
  } else {
    chkRespConst_->setEnabled(false);
  }
}

bool ConfigDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !closing_ && !checking_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a menu is not leaving the field.
    const bool leftField = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    QObject* field = watched;
    if (leftField && (field == txtBaseTabs_ || field == txtTabsWidth_ || field == txtVarCapt_)) {
      // The check shows message boxes, which must not open inside Qt's focus
      // change; it runs right after, or first thing in a button's handler.
      pendingCheck_ = static_cast<QLineEdit*>(watched);
      QMetaObject::invokeMethod(this, [this] { runPendingCheck(); }, Qt::QueuedConnection);
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool ConfigDialog::runPendingCheck() {
  QLineEdit* field = std::exchange(pendingCheck_, nullptr);
  if (!field || closing_ || checking_) return true;
  checking_ = true;
  bool passed = true;
  if (field == txtBaseTabs_) passed = checkBaseTabs();
  else if (field == txtTabsWidth_) passed = checkTabsWidth();
  else if (field == txtVarCapt_) passed = checkVarCapt();
  checking_ = false;
  if (!passed) releaseStuckButtons();
  return passed;
}

void ConfigDialog::releaseStuckButtons() {
  // A press whose release went to a message box would leave its button down.
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (b->isDown()) b->setDown(false);
}

namespace {
void FocusBack(QTabWidget* tabs, QLineEdit* field) {
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
  field->setFocus(Qt::OtherFocusReason);
}
}  // namespace

bool ConfigDialog::applyVerdict(const FieldVerdict& verdict, QLineEdit* field) {
  if (verdict.passed) return true;
  ctx_.messages->Beep();
  const int answer = ctx_.messages->Show(verdict.text, verdict.style, verdict.title);
  if (verdict.focusBack) FocusBack(tabs_, field);
  if (verdict.replacement && (verdict.keepAnswer == 0 || answer != verdict.keepAnswer)) {
    field->setText(QString::fromStdString(*verdict.replacement));
  }
  return false;
}

bool ConfigDialog::checkBaseTabs() {
  return applyVerdict(CheckBaseTabs(txtBaseTabs_->text().toStdString()), txtBaseTabs_);
}

bool ConfigDialog::checkTabsWidth() {
  return applyVerdict(CheckTabsWidth(txtTabsWidth_->text().toStdString(), ctx_.settings.TabsWidth),
                      txtTabsWidth_);
}

bool ConfigDialog::checkVarCapt() {
  return applyVerdict(CheckVariableName(txtVarCapt_->text().toStdString()), txtVarCapt_);
}

void ConfigDialog::accept() {
  // The check of the field OK was clicked away from comes first; when it had
  // something to say, the click is spent on it.
  if (!runPendingCheck()) return;
  closing_ = true;
  GeneratorSettings& s = ctx_.settings;
  RunStep([&] {
    s.VarCapt = txtVarCapt_->text().toStdString();
    s.VarMsg = txtVarMsg_->text().toStdString();
    s.VarResp = txtVarResp_->text().toStdString();
    s.VarNL = txtVarNL_->text().toStdString();
  });
  RunStep([&] {
    if (const auto value = ToInt16Setting(txtTabsWidth_->text().toStdString())) s.TabsWidth = *value;
    if (const auto value = ToInt16Setting(txtBaseTabs_->text().toStdString())) s.BaseTabs = *value;
  });
  RunStep([&] {
    s.LastCommand = txtLastCommand_->text().toStdString();
    s.WavName = TrimBlanks(txtWavName_->text().toStdString());
  });
  RunStep([&] {
    auto flag = [](const QCheckBox* box) -> std::int16_t { return box->isChecked() ? 1 : 0; };
    s.UseVar = flag(chkUseVar_);
    s.UseConst = flag(chkUseConst_);
    s.BeepOnTest = flag(chkBeepOnTest_);
    s.RespConst = flag(chkRespConst_);
    s.RespIfBlock = flag(chkRespIfBlock_);
    s.SoundOnCopy = flag(chkSoundOnCopy_);
    s.MinOnCopy = flag(chkMinOnCopy_);
    s.DirectPaste = flag(chkShowPaste_);
    // Kept while the block is off, as the constants choice is.
    if (cmbRespStyle_->isEnabled()) {
      s.RespStyle = cmbRespStyle_->currentIndex() == 1 ? ResponseStyle::IfElseIf
                                                       : ResponseStyle::SelectCase;
    }
  });
  RunStep([&] {
    if (optVB3Const_->isChecked()) s.Platform = ConstantSet::VisualBasic3;
    if (optVB4Const_->isChecked()) s.Platform = ConstantSet::VisualBasic4;
  });
  RunStep([&] {
    if (ctx_.setCopyCaption) ctx_.setCopyCaption(s.DirectPaste == 1);
  });
  bool saved = false;
  RunStep([&] { saved = SaveSettings(s, ctx_.iniPath); });
  if (!saved) {
    RunStep([&] {
      ctx_.messages->Beep();
      ctx_.messages->Show("Error on saving configuration to " + ctx_.iniPath + ".",
                          MsgStyle::OkOnly, kProgramTitle);
    });
  }
  QDialog::accept();
}

void ConfigDialog::reject() {
  closing_ = true;
  pendingCheck_ = nullptr;
  QDialog::reject();
}

void ConfigDialog::done(int result) {
  closing_ = true;
  pendingCheck_ = nullptr;
  QDialog::done(result);
  restoreTopmost();
}

void ConfigDialog::restoreTopmost() {
  if (tookTopmostBack_) return;
  tookTopmostBack_ = true;
  RunStep([&] {
    if (ctx_.settings.AlwaysOnTop && ctx_.setMainWindowTopmost) ctx_.setMainWindowTopmost(true);
  });
}

void ConfigDialog::showHelp() {
  if (!runPendingCheck()) return;
  ShowHelp(ctx_, "configuration", opener_);
}

void ConfigDialog::openHeaderEditor() {
  if (!runPendingCheck()) return;
  HeaderEditor editor(ctx_, this);
  CenterForm(&editor, true, true);
}

}  // namespace alertwell
