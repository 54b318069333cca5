#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "codegen/CodeGenerator.h"
#include "delivery/DeliveryCommands.h"
#include "model/ExtraFlags.h"
#include "model/IniFile.h"
#include "model/MessageBoxDesign.h"
#include "model/MessageService.h"
#include "model/Paths.h"
#include "model/SessionFile.h"
#include "model/StoredSettings.h"
#include "model/WindowStateKeys.h"
#include "platform/PlatformServices.h"
#include "ui/AccessibleRoles.h"
#include "ui/AppContext.h"
#include "ui/CodePane.h"
#include "ui/ConfigDialog.h"
#include "ui/CopyHeader.h"
#include "ui/DrawnPictures.h"
#include "ui/ExtraFlagsChooser.h"
#include "ui/LineBreakFilter.h"
#include "ui/MainWindowLayout.h"
#include "ui/NamedPopupComboBox.h"
#include "ui/PromptLimitWarning.h"
#include "ui/PictureButton.h"
#include "ui/ReadBackAction.h"
#include "ui/ScreenFit.h"
#include "ui/TemplateListModel.h"
#include "ui/TestDesign.h"
#include "ui/Twips.h"
#include "ui/TypingCommandActivation.h"
#include "ui/TypingCommandFocus.h"
#include "ui/WindowContextMenu.h"
#include "ui/WindowDeliveryHost.h"
#include "ui/WindowRoutines.h"

namespace alertwell {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Names a control and puts it where the layout has it.
void PlaceControl(QWidget* w, const char* name) { PlaceNamed(w, name, MainWindowPlace(name)); }

// The window's side of the start-up read, as the read's rules call on it.
class WindowSettingsRead : public SettingsReadHost {
 public:
  WindowSettingsRead(std::function<void()> read, const std::string& iniPath,
                     std::function<void()> forget)
      : read_(std::move(read)), iniPath_(iniPath), forget_(std::move(forget)) {}
  void Read() override { read_(); }
  std::string IniPath() const override { return iniPath_; }
  void Restore(const std::string& backupPath, const std::string& iniPath) override {
    CopyFileAtomically(backupPath, iniPath);
  }
  void Forget() override { forget_(); }

 private:
  std::function<void()> read_;
  const std::string& iniPath_;
  std::function<void()> forget_;
};

}  // namespace

MainWindow::MainWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent),
      ctx_(ctx),
      list_([this] { store_.SelectTemplate(); },
            [this](int slot) -> std::string_view {
              return store_.records.at(static_cast<std::size_t>(slot)).name();
            }),
      store_(design_, list_),
      commands_(store_, list_, design_, *ctx.messages, *this, ctx.settings),
      deliveryHost_(std::make_unique<WindowDeliveryHost>(*this)) {
  InstallAccessibleRoles();
  setObjectName(QString::fromUtf8(kProgramTitle));
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  // The icon is the application's, set before any window: read once.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(8.25);
  font.setWeight(QFont::Normal);
  setFont(font);

  buildControls();
  buildCodePane();
  buildShortcuts();
  setFocusOrder();
  connectHandlers();
  makeDeliveryCommands();
  ApplyWindowSize();

  ctx_.playCopySound = [this] { PlayCopySound(); };
  ctx_.setMainWindowTopmost = [this](bool on) { SetTopmost(on); };
  ctx_.setCopyCaption = [this](bool directPaste) {
    butCopy_->setText(directPaste ? QStringLiteral("&Paste") : QStringLiteral("&Copy"));
  };
}

MainWindow::~MainWindow() {
  // The context outlives the window; nothing may call back into it.
  ctx_.playCopySound = nullptr;
  ctx_.setMainWindowTopmost = nullptr;
  ctx_.setCopyCaption = nullptr;
}

void MainWindow::buildControls() {
  auto picture = [this](int group, const char* name, const QIcon& icon, const QSize& iconSize,
                        const char* what) {
    auto* b = new PictureButton(group, this);
    PlaceControl(b, name);
    b->setIconSize(iconSize);
    // The platform's message-box icons keep their colours; the window's own
    // pictures follow the palette.
    if (group == 1) {
      b->setIcon(icon);
    } else {
      b->setPicture(icon);
    }
    b->setDescription(QString::fromUtf8(what));
    return b;
  };
  // The platform's own message-box icons: the same ones the Test box shows.
  const QSize big(32, 32);
  butIcon_[0] = picture(1, "butIcon0", style()->standardIcon(QStyle::SP_MessageBoxCritical),
                        big, "Critical icon");
  butIcon_[1] = picture(1, "butIcon1", style()->standardIcon(QStyle::SP_MessageBoxQuestion),
                        big, "Question icon");
  butIcon_[2] = picture(1, "butIcon2", style()->standardIcon(QStyle::SP_MessageBoxWarning), big, "Exclamation icon");
  butIcon_[3] = picture(1, "butIcon3", style()->standardIcon(QStyle::SP_MessageBoxInformation), big,
                        "Information icon");

  butTest_ = new QPushButton(QStringLiteral("&Test"), this);
  PlaceControl(butTest_, "butTest");
  butTest_->setDefault(true);
  butCopy_ = new QPushButton(QStringLiteral("&Copy"), this);
  PlaceControl(butCopy_, "butCopy");

  cmbButtons_ = new NamedPopupComboBox(QStringLiteral("Buttons"), this);
  PlaceControl(cmbButtons_, "cmbButtons");
  cmbButtons_->setEditable(false);
  cmbButtons_->setAccessibleName(QStringLiteral("Buttons"));

  const QSize small(18, 18);
  butDefault2_ = picture(2, "butDefault2", WindowPicture("default2"), small,
                         "Second button is the default");
  butDefault3_ = picture(2, "butDefault3", WindowPicture("default3"), small,
                         "Third button is the default");
  butModal_ = picture(3, "butModal", WindowPicture("modal"), small, "System modal");
  butHeader_ = picture(12, "butHeader", WindowPicture("header"), small,
                       "Copy code header");
  butRemAdd_ = picture(6, "butRemAdd", WindowPicture("remadd"), small,
                       "Comment lines in Visual Basic");
  butRemRem_ = picture(6, "butRemRem", WindowPicture("remrem"), small,
                       "Uncomment lines in Visual Basic");
  butOnTop_ = picture(4, "butOnTop", WindowPicture("ontop"), small,
                      "Always on top");
  butOnTop_->setTag(QStringLiteral("0"));
  butTemplate_ = picture(5, "butTemplate", WindowPicture("template"), small,
                         "Show templates");
  {
    // Pressed as designed: no Click is raised for the designed state.
    const QSignalBlocker block(butTemplate_);
    butTemplate_->setValue(1);
  }
  butConfig_ = picture(19, "butConfig", WindowPicture("config"), small,
                       "Configuration");
  for (PictureButton* b : {butHeader_, butRemAdd_, butRemRem_, butConfig_}) {
    b->setActsAsPushButton(true);
  }

  cmbTemplate_ = new NamedPopupComboBox(QStringLiteral("Templates"), this);
  PlaceControl(cmbTemplate_, "cmbTemplate");
  list_.Attach(cmbTemplate_);
  cmbTemplate_->setEditable(true);
  cmbTemplate_->setInsertPolicy(QComboBox::NoInsert);
  cmbTemplate_->setCompleter(nullptr);
  cmbTemplate_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbTemplate_->setMaxVisibleItems(16);
  cmbTemplate_->setAccessibleName(QStringLiteral("Template"));
  cmbTemplate_->lineEdit()->setAccessibleName(QStringLiteral("Template name"));
  // Typing a name selects nothing: the list's own habit of picking the
  // entry that matches the typed text (when the field loses the focus or
  // on Enter) would load that template over the design being named.
  QObject::disconnect(cmbTemplate_->lineEdit(), &QLineEdit::editingFinished, cmbTemplate_, nullptr);
  QObject::disconnect(cmbTemplate_->lineEdit(), &QLineEdit::returnPressed, cmbTemplate_, nullptr);

  lblMessage_ = new QLabel(QStringLiteral("Message:"), this);
  PlaceControl(lblMessage_, "lblMessage");
  txtMessage_ = new QLineEdit(this);
  PlaceControl(txtMessage_, "txtMessage");
  // The limit is the validator's: it holds for typing and pasting, while a
  // longer stored message is shown and kept whole.
  txtMessage_->setMaxLength(32767);
  txtMessage_->setValidator(
      new LineBreakFilter(Q(std::string(kLineBreakMarker)), kMessageMaxLength, txtMessage_));
  txtMessage_->setAccessibleName(QStringLiteral("Message"));
  lblMessage_->setBuddy(txtMessage_);

  lblCaption_ = new QLabel(QStringLiteral("Caption:"), this);
  PlaceControl(lblCaption_, "lblCaption");
  txtCaption_ = new QLineEdit(this);
  PlaceControl(txtCaption_, "txtCaption");
  txtCaption_->setMaxLength(32767);
  txtCaption_->setValidator(new LineBreakFilter(QStringLiteral(" "), 0, txtCaption_));
  txtCaption_->setAccessibleName(QStringLiteral("Caption"));
  lblCaption_->setBuddy(txtCaption_);

  butNew_ = new QPushButton(QStringLiteral("&New"), this);
  PlaceControl(butNew_, "butNew");
  butDelete_ = new QPushButton(QStringLiteral("&Delete"), this);
  PlaceControl(butDelete_, "butDelete");
  butSave_ = new QPushButton(QStringLiteral("&Save"), this);
  PlaceControl(butSave_, "butSave");
  butSaveAs_ = new QPushButton(QStringLiteral("Save &As"), this);
  PlaceControl(butSaveAs_, "butSaveAs");

  for (QPushButton* b : {butTest_, butCopy_, butNew_, butDelete_, butSave_, butSaveAs_}) {
    b->setAutoDefault(false);
  }
  buildExtraControls();
  design_.Attach({txtMessage_, txtCaption_, cmbButtons_, butIcon_, butDefault2_, butDefault3_,
                  butModal_, extraFlags_});
}

void MainWindow::buildExtraControls() {
  extraFlags_ = new ExtraFlagsChooser(this);
  PlaceControl(extraFlags_, "butExtraFlags");
  promptWarning_ = new PromptLimitWarning(this);
  PlaceControl(promptWarning_, "lblPromptLimit");

  // The same menu wherever the design is chosen, in either layout.
  for (QWidget* w : std::initializer_list<QWidget*>{butTest_, cmbButtons_}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
      extraFlags_->flagsMenu()->popup(w->mapToGlobal(at));
    });
  }
  // One default button at a time: the fourth and the two toggles.
  connect(extraFlags_, &ExtraFlagsChooser::fourthDefaultChosen, this, [this] {
    butDefault2_->setPressed(false);
    butDefault3_->setPressed(false);
  });
  for (PictureButton* b : {butDefault2_, butDefault3_}) {
    connect(b, &PictureButton::clicked, this, [this](int value) {
      if (value != 0) extraFlags_->setFlags(extraFlags_->flags() & ~kDefaultButton4);
    });
  }
  connect(txtMessage_, &QLineEdit::textChanged, this,
          [this](const QString& text) { promptWarning_->check(S(text)); });
}

void MainWindow::buildCodePane() {
  actCode_ = new QAction(QStringLiteral("Show &code"), this);
  actCode_->setObjectName(QStringLiteral("actCode"));
  actCode_->setCheckable(true);
  actCode_->setShortcut(QKeySequence(Qt::Key_F6));
  actCode_->setShortcutContext(Qt::WindowShortcut);
  addAction(actCode_);
  // It takes the read-back action and any other the window gets later.
  new WindowContextMenu(*this, QStringLiteral("Window menu"));
  connect(actCode_, &QAction::toggled, this, [this](bool on) { ShowCodePane(on); });

  auto refresh = [this] { RefreshCode(); };
  connect(txtMessage_, &QLineEdit::textChanged, this, refresh);
  connect(txtCaption_, &QLineEdit::textChanged, this, refresh);
  connect(cmbButtons_, &QComboBox::currentIndexChanged, this, refresh);
  for (PictureButton* b : {butIcon_[0], butIcon_[1], butIcon_[2], butIcon_[3], butDefault2_,
                           butDefault3_, butModal_}) {
    connect(b, &PictureButton::clicked, this, refresh);
  }
  // Connected after the Copy handler: a paste has measured the indent anew.
  connect(butCopy_, &QPushButton::clicked, this, refresh);
}

void MainWindow::ShowCodePane(bool shown) {
  if (shown == codeShown_) return;
  codeShown_ = shown;
  {
    const QSignalBlocker block(actCode_);
    actCode_->setChecked(shown);
  }
  ApplyWindowSize();
  if (shown) {
    codePane().show();
  } else if (codePane_ != nullptr) {
    codePane_->hide();
  }
  RefreshCode();
  if (shown) WidenForCode();
}

void MainWindow::WidenForCode() {
  // Wide enough for the longest line shown, never narrower than designed,
  // and never wider than the screen; then kept on it.
  const int designed = Px(kCodePaneLeft + kCodePaneWidth + kCodePaneMargin);
  const int wanted =
      std::max(designed, Px(kCodePaneLeft + kCodePaneMargin) + codePane().WidthShowingCode());
  const int frame = frameGeometry().width() - width();
  const int usable = UsableScreenArea(*this).width() - frame;
  resize(std::max(minimumWidth(), usable > 0 ? std::min(wanted, usable) : wanted), height());
  KeepOnScreen(*this);
}

CodePane& MainWindow::codePane() {
  // Made when first shown: most starts never show it.
  if (codePane_ != nullptr) return *codePane_;
  codePane_ = new CodePane(this);
  codePane_->hide();
  codePane_->setExtraAction(actCode_);
  setTabOrder(extraFlags_, codePane_);  // last, as designed
  codePane_->installEventFilter(this);
  for (QWidget* w : codePane_->findChildren<QWidget*>()) w->installEventFilter(this);
  return *codePane_;
}

int MainWindow::clientHeight() const {
  return butTemplate_->isPressed() ? kFullClientHeight : kCompactClientHeight;
}

void MainWindow::ApplyWindowSize() {
  const int height = Px(clientHeight());
  if (!codeShown_) {
    setFixedSize(Px(kClientWidth), height);
  } else {
    // The designed part keeps its size; the pane beside it takes the width
    // the user gives the window.
    setMinimumSize(Px(kCodePaneLeft + kCodePaneLeastWidth + kCodePaneMargin), height);
    setMaximumSize(QWIDGETSIZE_MAX, height);
  }
}

void MainWindow::RefreshCode() {
  if (!codeShown_) return;
  codePane().ShowCode(GenerateCode(CurrentDesign(design_), ctx_.settings), ctx_.settings.TabsWidth);
}

void MainWindow::setFocusOrder() {
  // The designed order (labels take no focus).
  QWidget* order[] = {cmbTemplate_, txtCaption_,  txtMessage_,  cmbButtons_, butNew_,
                      butCopy_,     butTest_,     butSave_,     butDelete_,  butSaveAs_,
                      butRemRem_,   butTemplate_, butOnTop_,    butModal_,   butDefault3_,
                      butDefault2_, butIcon_[3],  butIcon_[2],  butIcon_[1], butIcon_[0],
                      butHeader_,   butRemAdd_,   butConfig_};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  setTabOrder(butConfig_, extraFlags_);  // after the designed order; the code pane follows
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void MainWindow::connectHandlers() {
  connect(butTest_, &QPushButton::clicked, this, [this] { TestDesign(); });
  connect(butCopy_, &QPushButton::clicked, this, [this] {
    if (delivery_) delivery_->CopyCode();
  });
  connect(butNew_, &QPushButton::clicked, this, [this] { commands_.NewDesign(); });
  connect(butSave_, &QPushButton::clicked, this, [this] {
    commands_.SaveTemplate();
    list_.MarkSelected(store_.currentIndex);
  });
  connect(butSaveAs_, &QPushButton::clicked, this, [this] {
    commands_.SaveTemplateAs();
    list_.MarkSelected(store_.currentIndex);
  });
  connect(butDelete_, &QPushButton::clicked, this, [this] { commands_.DeleteSelected(); });

  connect(butOnTop_, &PictureButton::clicked, this, [this](int) { ToggleAlwaysOnTop(); });
  connect(butTemplate_, &PictureButton::clicked, this, [this](int) { SwitchLayout(); });
  connect(butConfig_, &PictureButton::clicked, this, [this](int value) { OpenConfiguration(value); });
  connect(butHeader_, &PictureButton::clicked, this, [this](int value) {
    if (value == 0) return;
    butHeader_->setValue(0);
    CopyHeader(ctx_);
  });
  connect(butRemAdd_, &PictureButton::clicked, this, [this](int value) {
    if (value == 0) return;
    butRemAdd_->setValue(0);
    if (delivery_) delivery_->CommentLines(value);
  });
  connect(butRemRem_, &PictureButton::clicked, this, [this](int value) {
    if (value == 0) return;
    butRemRem_->setValue(0);
    if (delivery_) delivery_->UncommentLines(value);
  });

  // A pick from the list (mouse, keyboard) loads the template; typing in
  // the edit field selects nothing.
  connect(cmbTemplate_, &QComboBox::activated, this,
          [this](int position) { list_.Picked(position); });
  connect(cmbTemplate_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString&) { list_.Typed(); });
}

void MainWindow::makeDeliveryCommands() {
  PlatformServices* platform = ctx_.platform;
  if (platform == nullptr || !platform->windows || !platform->keys || !platform->watch ||
      !platform->sound || ctx_.clipboard == nullptr) {
    return;
  }
  delivery_ = std::make_unique<DeliveryCommands>(
      ctx_.settings, *platform->windows, *platform->keys, *ctx_.clipboard, *platform->watch,
      *platform->sound,
      *ctx_.messages, *deliveryHost_, ctx_.programDir,
      [this] { return CurrentDesign(design_); });
  delivery_->SetShippedFilesFolder(ctx_.dataDir);
  const std::vector<QWidget*> typingCommands{butCopy_, butRemAdd_, butRemRem_};
  if (platform->focusOffers) {
    typingFocus_ =
        std::make_unique<TypingCommandFocus>(*platform->focusOffers, *this, typingCommands);
  }
  if (platform->clickActivation) {
    typingActivation_ = std::make_unique<TypingCommandActivation>(*platform->clickActivation, *this,
                                                                  typingCommands);
  }
  AddReadBackAction(*this, ctx_, *deliveryHost_,
                    [this](const MessageBoxDesign& design) { return commands_.NewDesignFrom(design); });
}

// ---- start-up and shut-down ----

bool MainWindow::Load(std::unique_ptr<StartupRead> early) {
  store_.Clear();
  if (early) instance_ = early->TakeLock();
  startupRead_ = std::move(early);
  const SingleInstance::Outcome lock = instance_.Acquire(Q(ctx_.programDir));
  if (lock == SingleInstance::Outcome::Running) {
    ctx_.messages->Beep();
    ctx_.messages->Show(AlreadyRunningText(), MsgStyle::OkOnly, kProgramTitle);
    return false;
  }
  if (lock == SingleInstance::Outcome::CannotWrite) {
    ctx_.messages->Beep();
    ctx_.messages->Show(LockFailureText(S(instance_.lockPath()), S(instance_.failure())),
                        MsgStyle::Critical, kProgramTitle);
    return false;
  }
  ShowHourglass();
  store_.isNewDesign = true;
  store_.ResetToUntitled();
  {
    const QSignalBlocker block(cmbButtons_);
    cmbButtons_->clear();
    for (const char* name : kButtonSetNames) cmbButtons_->addItem(QString::fromLatin1(name));
    cmbButtons_->setCurrentIndex(0);
  }

  WindowPlacement placement;
  WindowSettingsRead read([this, &placement] { ReadSettingsFile(placement); }, ctx_.iniPath,
                          [this] { store_.Clear(); });
  if (!ReadSettingsRestoringBackup(read, *ctx_.messages)) {
    RestorePointer();
    instance_.Release();
    return false;
  }

  try {
    PlaceWindow(placement);
  } catch (...) {
  }
  try {
    if (placement.BigLayout == 0) butTemplate_->setValue(0);
  } catch (...) {
  }
  ShowCodePane(placement.CodePane);
  RefreshCode();
  // On top before it is shown: the window manager then reads the band as it
  // maps the window; a request made while it maps one can be lost.
  try {
    if (placement.AlwaysOnTop != 0) butOnTop_->setValue(1);
  } catch (...) {
  }
  show();
  // Its frame is known now: the window with the pane fits it in too.
  if (codeShown_) WidenForCode();
  try {
    if (ctx_.settings.DirectPaste != 0) butCopy_->setText(QStringLiteral("&Paste"));
  } catch (...) {
  }
  RestorePointer();
  cmbTemplate_->setFocus();
  loaded_ = true;
  return true;
}

// One pass from the restart point; throws when the file cannot be read.
void MainWindow::ReadSettingsFile(WindowPlacement& placement) {
  ctx_.iniPath = SettingsFilePath(ctx_.programDir);
  StoredSettings stored;
  std::optional<TemplateListEntries> presorted;
  if (auto startup = std::move(startupRead_); startup && startup->started() &&
                                              startup->iniPath() == ctx_.iniPath) {
    StartupRead::Result early = startup->Take();
    stored = std::move(early.stored);
    // Start-up may have run before the application settled its locale:
    // an order made for another one is made again here.
    if (early.listLocale == list_.locale()) {
      presorted = TemplateListEntries{std::move(early.listNames), std::move(early.listSlots)};
    }
  } else {
    stored = ReadStoredSettings(ctx_.iniPath, VbIniPath(WindowsDirectory()));
  }
  list_.StartBulkLoad(std::move(presorted));
  try {
    store_.AdoptTemplates(std::move(stored.templates), stored.templatesDigest,
                          std::move(stored.unreadableTemplates));
  } catch (...) {
    list_.FinishBulkLoad();
    throw;
  }
  list_.FinishBulkLoad();
  placement = stored.placement;
  ctx_.settings = stored.settings;
}

void MainWindow::PlaceWindow(const WindowPlacement& placement) {
  // The off-screen rule is measured on the screen that holds the stored
  // point, else on the primary screen.
  const QPoint stored(PixelsOfTwips(placement.WindowX), PixelsOfTwips(placement.WindowY));
  QScreen* screen = QGuiApplication::screenAt(stored);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  std::int64_t x = placement.WindowX;
  std::int64_t y = placement.WindowY;
  if (screen != nullptr) {
    const QRect area = screen->geometry();
    x = OnScreenTwips(x, area.x(), area.width());
    y = OnScreenTwips(y, area.y(), area.height());
  }
  move(PixelsOfTwips(x), PixelsOfTwips(y));
  placedTwips_ = {x, y};
  placedPixels_ = QPoint(PixelsOfTwips(x), PixelsOfTwips(y));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (unloaded_) {
    event->accept();
    return;
  }
  const bool givenUp = givenUpAtSessionEnd_ && *givenUpAtSessionEnd_ == CurrentDesign(design_);
  if (!givenUp && store_.IsChanged() && !commands_.AskSaveChanges()) {
    event->ignore();
    return;
  }
  event->accept();
  Unload();
}

bool MainWindow::SaveForSessionEnd(const std::function<bool()>& mayAsk) {
  if (!loaded_ || unloaded_) return true;
  givenUpAtSessionEnd_.reset();
  if (store_.IsChanged()) {
    // Without leave to ask, the design is given up as a dying desktop would.
    if (mayAsk && mayAsk()) {
      if (!commands_.AskSaveChanges()) return false;
    }
    if (store_.IsChanged()) givenUpAtSessionEnd_ = CurrentDesign(design_);
  }
  // The lock stays: the session may yet be cancelled, and the program go on.
  std::string description;
  if (!WriteSettingsFile(true, description, false)) ShowWriteFailure(description);
  return true;
}

void MainWindow::TemplatesChanged() {
  std::string description;
  if (!WriteSettingsFile(false, description)) ShowWriteFailure(description);
}

bool MainWindow::WriteSettingsFile(bool windowState, std::string& description, bool mayAsk) {
  // Everything goes into one copy of the file read afresh, and that copy
  // replaces the file as a whole: an interrupted save leaves the old file.
  description.clear();
  try {
    IniFile ini(ctx_.iniPath);
    if (windowState) {
      WindowStateAtClose state;
      if (!isMinimized()) {
        state.corner = {StoredTwips(pos().x(), placedPixels_.x(), placedTwips_.first),
                        StoredTwips(pos().y(), placedPixels_.y(), placedTwips_.second)};
      }
      state.alwaysOnTop = ctx_.settings.AlwaysOnTop != 0;
      state.windowZ = ctx_.settings.WindowZ;
      state.fullLayout = butTemplate_->isPressed();
      state.codePaneShown = codeShown_;
      WriteWindowState(state, ini);
    }
    // Without leave to ask, templates someone else left unreadable stay.
    store_.SaveTemplates(ini, mayAsk ? ctx_.messages : nullptr);
    const bool written = runBackup_.Write(
        ctx_.iniPath, [&] { return ini.Commit(&description); },
        [&](const std::string& backupPath) {
          return ini.CommitKeepingOld(backupPath, &description);
        });
    if (written) store_.SaveSucceeded();
    return written;
  } catch (const std::exception& e) {
    description = e.what();
  }
  return false;
}

void MainWindow::ShowWriteFailure(const std::string& description) {
  ctx_.messages->Beep();
  ctx_.messages->Show(WriteFailureText(ctx_.iniPath, description), MsgStyle::Critical,
                      kProgramTitle);
}

void MainWindow::Unload() {
  unloaded_ = true;
  if (!loaded_) return;
  ShowHourglass();
  std::string description;
  const bool written = WriteSettingsFile(true, description);
  RestorePointer();
  if (!written) ShowWriteFailure(description);
  instance_.Release();
}

void MainWindow::ShowHourglass() {
  // A window not shown yet (start-up) shows no pointer: setting one there
  // would only load the cursor theme before the window can show.
  if (!isVisible()) return;
  hourglass_ = true;
  setCursor(Qt::WaitCursor);
}

void MainWindow::RestorePointer() {
  if (std::exchange(hourglass_, false)) unsetCursor();
}

// ---- the window's handlers ----

void MainWindow::TestDesign() {
  alertwell::TestDesign(CurrentDesign(design_), ctx_.settings, *ctx_.messages);
}

void MainWindow::ToggleAlwaysOnTop() {
  if (settingPinBack_) return;  // the pin released by a refused request
  // Decided by the tag, not by the pressed state.
  if (butOnTop_->tag() == QLatin1String("0")) {
    ctx_.settings.AlwaysOnTop = -1;
    butOnTop_->setTag(QStringLiteral("1"));
    SetTopmost(true);
  } else {
    ctx_.settings.AlwaysOnTop = 0;
    SetTopmost(false);
    butOnTop_->setTag(QStringLiteral("0"));
  }
}

bool MainWindow::SetTopmost(bool on) {
  // The native window may have been recreated since the last call: ask for
  // its id now.
  PlatformServices* platform = ctx_.platform;
  const bool done = platform != nullptr && platform->setTopmost &&
                    platform->setTopmost(static_cast<WindowHandle>(winId()), on);
  if (done) return true;
  ctx_.messages->Beep();
  if (on) {
    // Nothing is on top (a window manager without the band, or none at
    // all): the state, the tag and the pin say so rather than pretend.
    ctx_.settings.AlwaysOnTop = 0;
    butOnTop_->setTag(QStringLiteral("0"));
    settingPinBack_ = true;
    butOnTop_->setValue(0);
    settingPinBack_ = false;
  }
  return false;
}

bool MainWindow::isFullLayout() const { return butTemplate_->isPressed(); }

void MainWindow::SwitchLayout() {
  const bool full = butTemplate_->isPressed();
  ApplyWindowSize();
  for (QWidget* w : std::initializer_list<QWidget*>{lblMessage_, butDelete_, butSave_, butNew_,
                                                    butSaveAs_, txtCaption_, txtMessage_}) {
    w->setEnabled(full);
  }
  // The label's top edge would still peek out below the template list.
  lblMessage_->setVisible(full);
}

void MainWindow::OpenConfiguration(int value) {
  if (value == 0) return;
  butConfig_->setValue(0);
  butTest_->setFocus();
  {
    ConfigDialog dialog(ctx_, this);
    CenterForm(&dialog, true, true);
  }
  RefreshCode();
}

void MainWindow::InsertLineBreakMarker() {
  const QString marker = Q(std::string(kLineBreakMarker));
  const qsizetype kept = txtMessage_->text().size() - txtMessage_->selectedText().size();
  // A marker cut short by the length limit would be plain text: refuse it.
  if (kept + marker.size() > kMessageMaxLength) return;
  txtMessage_->insert(marker);
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    // ResizeHandler: a window that is on top goes back into the band after
    // it has been minimized. The request activates the window, and the
    // window manager answers an activation by restoring it, so it is made
    // when the window comes back rather than while it is minimized (the
    // band itself survives the minimizing).
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool wasMinimized = change->oldState().testFlag(Qt::WindowMinimized);
    if (wasMinimized && !isMinimized() && ctx_.settings.AlwaysOnTop != 0) SetTopmost(true);
  } else if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow() && focusWidget() == nullptr) cmbTemplate_->setFocus();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Keys of a list's open popup (a window of its own) are the popup's.
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::KeyPress && widget != nullptr && widget->window() == this) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
      if (watched == txtMessage_ && (mods & Qt::ControlModifier)) {
        InsertLineBreakMarker();
        return true;
      }
      if ((mods & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        // A focused command button takes Enter itself; everywhere else Enter
        // works the default button, Test.
        auto* button = qobject_cast<QPushButton*>(watched);
        QPushButton* target = button != nullptr ? button : butTest_;
        if (target->isEnabled()) target->click();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- TemplateCommandHost ----

void MainWindow::FocusTemplateList() { cmbTemplate_->setFocus(); }

void MainWindow::PlayCopySound() {
  if (delivery_) delivery_->PlayCopySound();
}

}  // namespace alertwell
