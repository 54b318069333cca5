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

// A control's place as designed, in twips; on a page it is measured from the
// tab control's corner.
struct DesignRect {
  int left, top, width, height;
  bool onPage = false;
};
DesignRect D(int left, int top, int width, int height) { return {left, top, width, height, false}; }
DesignRect P(int left, int top, int width, int height) { return {left, top, width, height, true}; }

// Pixels for a design place, stretched across by `sx`.
QRect ToPixels(const DesignRect& d, double sx) {
  const int left = d.onPage ? d.left - kPageFrameTwips : d.left;
  const int top = d.onPage ? d.top - kTabRowTwips : d.top;
  return QRect(ScaledPx(left, sx), Px(top), ScaledPx(d.width, sx), Px(d.height));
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
  setObjectName(QStringLiteral("frmConfig"));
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
  std::vector<std::pair<QWidget*, DesignRect>> design;
  auto place = [&design](QWidget* widget, DesignRect rect) { design.emplace_back(widget, rect); };
  auto button = [&](QWidget* parent, const char* name, const QString& caption, DesignRect rect) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    place(b, rect);
    return b;
  };
  auto check = [&](QWidget* parent, const char* name, const QString& caption, DesignRect rect) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    place(c, rect);
    return c;
  };
  auto edit = [&](QWidget* parent, const char* name, DesignRect rect) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    place(e, rect);
    e->installEventFilter(this);
    return e;
  };
  auto label = [&](QWidget* parent, const char* name, const QString& caption, DesignRect rect) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    place(l, rect);
    return l;
  };

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("TabDlg"));
  place(tabs_, D(105, 120, 6075, 3615));
  tabs_->setUsesScrollButtons(false);
  tabs_->setAccessibleName(QStringLiteral("Pages"));
  auto* misc = new QWidget;
  auto* vars = new QWidget;
  auto* consts = new QWidget;
  auto* about = new QWidget;
  misc->setObjectName(QStringLiteral("pageMisc"));
  vars->setObjectName(QStringLiteral("pageVariables"));
  consts->setObjectName(QStringLiteral("pageConstants"));
  about->setObjectName(QStringLiteral("pageAbout"));
  tabs_->addTab(misc, QStringLiteral("Misc."));
  tabs_->addTab(vars, QStringLiteral("Variables"));
  tabs_->addTab(consts, QStringLiteral("Constants"));
  tabs_->addTab(about, QStringLiteral("About"));

  butHelp_ = button(this, "butHelp", QStringLiteral("&Help"), D(105, 3855, 1125, 345));
  butOK_ = button(this, "butOK", QStringLiteral("&OK"), D(3870, 3855, 1125, 345));
  butCancel_ = button(this, "butCancel", QStringLiteral("Cancel"), D(5055, 3855, 1125, 345));
  butOK_->setDefault(true);
  // Clicking Cancel must not take the focus: leaving a field for Cancel would
  // run the field's check on a dialog that is being thrown away.
  butCancel_->setFocusPolicy(Qt::TabFocus);
  connect(butOK_, &QPushButton::clicked, this, &ConfigDialog::accept);
  connect(butCancel_, &QPushButton::clicked, this, &ConfigDialog::reject);
  connect(butHelp_, &QPushButton::clicked, this, &ConfigDialog::showHelp);

  // Misc.
  chkSoundOnCopy_ = check(misc, "chkSoundOnCopy",
                          QStringLiteral("&Play this sound file when action succeed:"),
                          P(465, 630, 3240, 270));
  txtWavName_ = edit(misc, "txtWavName", P(465, 915, 5145, 300));
  txtWavName_->setEnabled(false);
  txtWavName_->setAccessibleName(QStringLiteral("Sound file"));
  auto* lblLastCommand =
      label(misc, "lblLastCommand",
            QStringLiteral("Add this line to the beginning of generated code:"),
            P(480, 1335, 3570, 225));
  txtLastCommand_ = edit(misc, "txtLastCommand", P(465, 1575, 5145, 300));
  lblLastCommand->setBuddy(txtLastCommand_);
  chkMinOnCopy_ = check(misc, "chkMinOnCopy", QStringLiteral("&Minimize window after copy"),
                        P(465, 2055, 2415, 270));
  chkRespIfBlock_ = check(misc, "chkRespIfBlock", QStringLiteral("Generate &SELECT CASE block"),
                          P(2895, 2055, 2670, 270));
  chkBeepOnTest_ = check(misc, "chkBeepOnTest", QStringLiteral("&Beep on dialog test"),
                         P(465, 2490, 1785, 270));
  chkShowPaste_ = check(misc, "chkShowPaste",
                        QStringLiteral("Direct &paste to VB instead of clipbrd"),
                        P(2895, 2490, 2910, 270));
  butHeaderEditor_ = button(misc, "butHeaderEditor", QStringLiteral(" H&eader editor..."),
                            P(465, 2925, 1800, 345));
  auto* lblTabsWidth =
      label(misc, "lblTabsWidth", QStringLiteral("TAB width:"), P(2880, 3000, 780, 195));
  txtTabsWidth_ = edit(misc, "txtTabsWidth", P(3720, 2955, 315, 300));
  lblTabsWidth->setBuddy(txtTabsWidth_);
  auto* lblBaseTabs =
      label(misc, "lblBaseTabs", QStringLiteral("Default indent:"), P(4215, 3000, 1035, 195));
  txtBaseTabs_ = edit(misc, "txtBaseTabs", P(5310, 2947, 315, 300));
  lblBaseTabs->setBuddy(txtBaseTabs_);
  connect(chkSoundOnCopy_, &QCheckBox::toggled, this, &ConfigDialog::applySoundRule);
  connect(chkShowPaste_, &QCheckBox::toggled, this, &ConfigDialog::applyShowPasteRule);
  connect(chkRespIfBlock_, &QCheckBox::toggled, this, &ConfigDialog::applyRespIfBlockRule);
  connect(butHeaderEditor_, &QPushButton::clicked, this, &ConfigDialog::openHeaderEditor);

  // Variables. The frame's title is the check box sitting on its top border.
  frmVar_ = new CheckBoxFrame(vars);
  frmVar_->setObjectName(QStringLiteral("frmVar"));
  place(frmVar_, P(525, 765, 5055, 1995));
  chkUseVar_ = check(frmVar_, "chkUseVar", QStringLiteral("&Use variables in generated code"),
                     D(195, 0, 2625, 255));
  static_cast<CheckBoxFrame*>(frmVar_)->setTitleWidget(chkUseVar_);
  auto* lblVarCapt = label(frmVar_, "lblVar0", QStringLiteral("Caption:"), D(285, 465, 990, 240));
  txtVarCapt_ = edit(frmVar_, "txtVarCapt", D(1620, 420, 3195, 285));
  auto* lblVarMsg = label(frmVar_, "lblVar1", QStringLiteral("Message:"), D(285, 975, 1020, 240));
  txtVarMsg_ = edit(frmVar_, "txtVarMsg", D(1620, 930, 3195, 285));
  auto* lblVarResp =
      label(frmVar_, "lblVar2", QStringLiteral("Response:"), D(300, 1470, 1020, 240));
  txtVarResp_ = edit(frmVar_, "txtVarResp", D(1620, 1440, 3195, 285));
  auto* lblVarNL =
      label(vars, "lblVarNL", QStringLiteral("Variable for linefeed:"), P(825, 3015, 1905, 195));
  txtVarNL_ = edit(vars, "txtVarNL", P(2850, 2970, 2490, 300));
  // Screen readers name each box by its label.
  lblVarCapt->setBuddy(txtVarCapt_);
  lblVarMsg->setBuddy(txtVarMsg_);
  lblVarResp->setBuddy(txtVarResp_);
  lblVarNL->setBuddy(txtVarNL_);
  connect(chkUseVar_, &QCheckBox::toggled, this, &ConfigDialog::applyUseVarRule);

  // Constants.
  frmConst_ = new CheckBoxFrame(consts);
  frmConst_->setObjectName(QStringLiteral("frmConst"));
  place(frmConst_, P(525, 765, 5055, 1545));
  chkUseConst_ = check(frmConst_, "chkUseConst", QStringLiteral("&Use constants in generated code"),
                       D(195, 0, 2715, 270));
  static_cast<CheckBoxFrame*>(frmConst_)->setTitleWidget(chkUseConst_);
  optVB3Const_ = new QRadioButton(QStringLiteral("Visual Basic &3.0 constants"), frmConst_);
  optVB3Const_->setObjectName(QStringLiteral("optVB3Const"));
  place(optVB3Const_, D(1185, 495, 2730, 210));
  optVB4Const_ = new QRadioButton(QStringLiteral("Visual Basic &4.0 constants"), frmConst_);
  optVB4Const_->setObjectName(QStringLiteral("optVB4Const"));
  place(optVB4Const_, D(1185, 930, 2730, 225));
  optVB3Const_->setChecked(true);
  chkRespConst_ = check(consts, "chkRespConst",
                        QStringLiteral("&Constants in response SELECT CASE block"),
                        P(690, 2520, 4230, 270));
  connect(chkUseConst_, &QCheckBox::toggled, this, &ConfigDialog::applyUseConstRule);
  auto* lblRespStyle = label(consts, "lblRespStyle", QStringLiteral("&Answer block:"),
                             P(690, 2955, 1185, 225));
  cmbRespStyle_ = new QComboBox(consts);
  cmbRespStyle_->setObjectName(QStringLiteral("cmbRespStyle"));
  cmbRespStyle_->addItems({QStringLiteral("Select Case ... End Select"),
                           QStringLiteral("If ... ElseIf ... End If")});
  cmbRespStyle_->setAccessibleName(QStringLiteral("Answer block"));
  cmbRespStyle_->view()->setAccessibleName(QStringLiteral("Answer blocks"));
  lblRespStyle->setBuddy(cmbRespStyle_);
  place(cmbRespStyle_, P(1935, 2910, 2985, 315));

  // About.
  auto* product = label(about, "lblProduct", QStringLiteral("Alertwell"),
                        P(270, 585, 3165, 570));
  QFont big = font();
  big.setPointSizeF(22.5);
  big.setBold(true);
  big.setItalic(true);
  product->setFont(big);
  // The program sets its version at start; the built-in one is for tests.
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = QString::fromLatin1(kProgramVersion);
  label(about, "lblVersion", QStringLiteral("Version ") + version,
        P(3525, 630, 2250, 195));
  label(about, "lblSubtitle", QStringLiteral("Message boxes for Visual Basic"),
        P(3510, 825, 2355, 240));
  lblAboutText_ = label(about, "lblAboutText", QString(), P(255, 1155, 5520, 1635));
  lblAboutText_->setWordWrap(true);
  lblAboutText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* logo = label(about, "picLogo", QString(), P(270, 2820, 2850, 570));
  logo->setAccessibleName(QStringLiteral("Alertwell logo"));

  // The design's sizes fit the font it was drawn for. A wider desktop font
  // stretches the layout evenly across, so that no caption is cut; a taller
  // one lets each caption grow about its middle (the rows have room for it).
  auto hasCaption = [](const QWidget* widget) {
    const auto* l = qobject_cast<const QLabel*>(widget);
    const auto* b = qobject_cast<const QAbstractButton*>(widget);
    return (b && !b->text().isEmpty()) || (l && !l->wordWrap() && !l->text().isEmpty());
  };
  double sx = 1.0;
  for (const auto& [widget, rect] : design)
    if (hasCaption(widget))
      sx = std::max(sx, (widget->sizeHint().width() + 1.0) / ToPixels(rect, 1.0).width());
  for (const auto& [widget, rect] : design) {
    const QRect px = ToPixels(rect, sx);
    widget->setGeometry(hasCaption(widget) ? GrownAboutMiddle(px, widget->sizeHint().height()) : px);
  }
  setFixedSize(ScaledPx(6285, sx), Px(4305));

  logo->setPixmap(DialogPicture("logo")
                      .pixmap(ToPixels(D(0, 0, 2850, 570), 1.0).size(), devicePixelRatioF()));
  logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
