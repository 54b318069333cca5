// The Win32 window locator, keystroke sender and clipboard against a Win32
// editor standing in for the IDE: Wine's notepad with a file whose name holds
// the IDE's title text. The editor is set up and read through its edit
// control, never by typing. Run by run-editor-test.sh, with the editor open.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <cstdint>
#include <string>

#include "codegen/CodeGenerator.h"
#include "delivery/DeliveryCommands.h"
#include "delivery/IdeExchange.h"
#include "delivery/IdeLocator.h"
#include "delivery/KeyTyper.h"
#include "fakes/FakeDelivery.h"
#include "fakes/FakeMessageService.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32ClipboardOwner.h"
#include "platform/win32/Win32DesktopWatch.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32WindowSystem.h"

namespace alertwell {
namespace {

WindowHandle ToHandle(HWND hwnd) { return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(hwnd)); }

// Keeps our own window answering while the adapters wait.
void Pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (std::chrono::steady_clock::now() < end);
}

HWND FindEditor() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM out) -> BOOL {
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr ||
            std::wstring(title).find(L"Microsoft Visual Basic") == std::wstring::npos) {
          return TRUE;
        }
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Each case runs twice: with our clipboard owner telling who fetched and who
// took the clipboard, and without it, where the commands watch the text.
class Win32Editor : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) owner_ = std::make_unique<Win32ClipboardOwner>();
    watch_ = std::make_unique<Win32DesktopWatch>(Pump, owner_.get());
    keys_ = std::make_unique<KeyTyper>(keyboard_, windows_, *watch_);
    clipboard_ = std::make_unique<Win32Clipboard>(owner_.get());
    editor_ = FindEditor();
    ASSERT_NE(editor_, nullptr) << "no editor titled \"Microsoft Visual Basic\" is open";
    edit_ = FindWindowExW(editor_, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit_, nullptr) << "the editor has no edit control";
    // Our own main window: the locator walks from the top of its band, and
    // the editor must be taken away from it.
    self_ = CreateWindowExW(0, L"STATIC", L"Alertwell test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            40, 40, 300, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(self_, nullptr);
    SetForegroundWindow(self_);
    Pump(100);
  }
  void TearDown() override {
    if (self_ != nullptr) DestroyWindow(self_);
  }

  // Sets the editor's text, the caret at its end.
  void SetText(const std::string& text) {
    SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf8ToWide(text).c_str()));
    const auto end = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(end), end);
  }
  std::string Text() {
    const auto length = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(edit_, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(copied));
    return WideToUtf8(buffer);
  }
  // Finds the editor as a command does and brings it to the front.
  WindowHandle Activate() {
    WindowHandle ide = 0;
    EXPECT_EQ(FocusIde(windows_, ToHandle(self_), &ide), IdeFocus::Activated);
    return ide;
  }

  HWND editor_ = nullptr;
  HWND edit_ = nullptr;
  HWND self_ = nullptr;
  Win32WindowSystem windows_{Pump};
  Win32Keyboard keyboard_;
  std::unique_ptr<Win32ClipboardOwner> owner_;
  std::unique_ptr<Win32DesktopWatch> watch_;
  std::unique_ptr<KeyTyper> keys_;
  std::unique_ptr<Win32Clipboard> clipboard_;
};

INSTANTIATE_TEST_SUITE_P(, Win32Editor, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& withOwner) {
                           return withOwner.param ? "WithClipboardOwner" : "WatchingTheText";
                         });

TEST_P(Win32Editor, TheLocatorFindsTheEditorAndActivatesIt) {
  ASSERT_EQ(GetForegroundWindow(), self_);
  const WindowHandle ide = Activate();
  EXPECT_EQ(ide, ToHandle(editor_));
  EXPECT_EQ(GetForegroundWindow(), editor_);

  ShowWindow(editor_, SW_MINIMIZE);
  Pump(200);
  EXPECT_EQ(FocusIde(windows_, ToHandle(self_)), IdeFocus::Minimized);
  ShowWindow(editor_, SW_RESTORE);
  Pump(200);
}

TEST_P(Win32Editor, TypedKeysArriveInTheEditor) {
  SetText("");
  const WindowHandle ide = Activate();
  ASSERT_NE(ide, 0u);
  keys_->SendKeys(ide, "Dim a As Integer{ENTER}+(dim) bc{BACKSPACE}!");
  EXPECT_EQ(Text(), "Dim a As Integer\r\nDIM b!");
}

TEST_P(Win32Editor, CopyAndPasteGoThroughTheEditMenu) {
  SetText("Sub Main\r\n\t\tx = 1");
  const WindowHandle ide = Activate();
  ASSERT_NE(ide, 0u);
  IdeExchange exchange(*keys_, *clipboard_, *watch_, windows_, /*mirrorExpected=*/false);
  WatchScope watching(*watch_);
  const DesktopSignals before = watch_->Signals();
  EXPECT_EQ(exchange.Copy(ide, kKeysCopyLineStart), "\t\tx = 1");
  const DesktopSignals copied = watch_->Signals();
  EXPECT_EQ(exchange.Paste(ide, "\t\ty = 2 ' \xC3\xA9t\xC3\xA9"), IdeExchange::PasteResult::Confirmed);
  const DesktopSignals pasted = watch_->Signals();
  EXPECT_EQ(Text(), "Sub Main\r\n\t\ty = 2 ' \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(clipboard_->Text(), "\t\ty = 2 ' \xC3\xA9t\xC3\xA9");  // the code stays there
  if (owner_) {
    EXPECT_TRUE(before.clipboardWatched);
    EXPECT_GT(copied.clipboardTaken, before.clipboardTaken);  // the editor's copy
    EXPECT_GT(pasted.textAsked, copied.textAsked);            // the editor's paste
    EXPECT_TRUE(pasted.clipboardOurs);
    // Our text outlives us.
    owner_->KeepAfterExit();
    owner_.reset();
    EXPECT_EQ(Win32Clipboard().Text(), "\t\ty = 2 ' \xC3\xA9t\xC3\xA9");
  }
}

// Lines read through Qt's clipboard end in LF; commented, they go back to the
// editor, which takes a lone LF for no line break at all.
TEST_P(Win32Editor, LineBreaksReachTheEditorAsCrLf) {
  SetText("");
  const WindowHandle ide = Activate();
  ASSERT_NE(ide, 0u);
  IdeExchange exchange(*keys_, *clipboard_, *watch_, windows_, /*mirrorExpected=*/false);
  WatchScope watching(*watch_);
  EXPECT_EQ(exchange.Paste(ide, "' a\n' b\r\n' c\n"), IdeExchange::PasteResult::Confirmed);
  EXPECT_EQ(Text(), "' a\r\n' b\r\n' c\r\n");
}

TEST_P(Win32Editor, DirectPasteReplacesTheLineStartWithTheIndentedCode) {
  SetText("Sub Main\r\n\t");
  GeneratorSettings settings;
  settings.DirectPaste = 1;
  settings.SoundOnCopy = 0;
  settings.TabsWidth = 1;
  const MessageBoxDesign design{"Leave", "Really quit?", MessageIcon::Question, 4, 1, false};
  testing::FakeSoundPlayer sound;
  testing::FakeMessageService messages;
  testing::FakeDeliveryHost host;
  host.mainWindow = ToHandle(self_);
  DeliveryCommands commands(settings, windows_, *keys_, *clipboard_, *watch_, sound, messages, host,
                            "C:\\", [&] { return design; });
  commands.CopyCode();
  EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front().text;
  EXPECT_EQ(settings.BaseTabs, 3);  // one tab, measured as (1 + 2) / 1
  ASSERT_FALSE(commands.generatedCode.empty());
  EXPECT_EQ(Text(), "Sub Main\r\n" + commands.generatedCode);
}

}  // namespace
}  // namespace alertwell
