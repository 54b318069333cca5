// A Win32 program that behaves like the Visual Basic IDE where direct paste
// meets it: an MDI frame titled "Project1 - Microsoft Visual Basic [design]"
// with code windows (an edit control each) inside, an Edit menu whose Cut
// and Copy are greyed without a selection, and the windows of its own that
// keep keys from the code: a modeless Find dialog, a modal dialog with a
// text field, a modal compile-error box and a run-time-error box with
// Continue, End, Debug and Help. The end-to-end run drives it through
// messages to the frame (edit_probe tell N [VALUE]), never through keys:
//   1 VALUE  Copy takes VALUE ms (a large project); 0 again by default
//   2        opens the Find dialog        3  opens "Add Procedure" (modal)
//   4        opens the run-time-error box 5  answers how often End was pressed
//   6        closes every dialog          7  answers how many characters
//                                            were typed into dialog fields
//   8        opens a second code window   9  shows the compile-error box
// Each opening returns at once; the window opens right after.
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kTell = WM_APP;
enum Command : WPARAM {
  kCopyDelay = 1,
  kOpenFind,
  kOpenAddProcedure,
  kOpenRunTimeError,
  kEndPresses,
  kCloseDialogs,
  kDialogTyped,
  kNewCodeWindow,
  kCompileError,
};
enum MenuId : UINT {
  kIdCut = 100,
  kIdCopy,
  kIdPaste,
  kIdExit,
  kIdEnd,
  kIdDebug,
  kIdContinue,
  kIdHelp
};

HINSTANCE instance = nullptr;
HWND frame = nullptr;
HWND mdiClient = nullptr;
HMENU editMenu = nullptr;
DWORD copyDelay = 0;
int endPresses = 0;
int codeWindows = 0;
std::vector<HWND> dialogs;       // open dialogs of ours
std::vector<HWND> dialogFields;  // their text fields

HWND ActiveEdit() {
  HWND child = reinterpret_cast<HWND>(SendMessageW(mdiClient, WM_MDIGETACTIVE, 0, 0));
  return child != nullptr ? FindWindowExW(child, nullptr, L"Edit", nullptr) : nullptr;
}

HWND Button(HWND parent, const wchar_t* text, int x, UINT id, bool enabled = true) {
  HWND button = CreateWindowExW(0, L"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, 110, 80,
                                26, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                instance, nullptr);
  EnableWindow(button, enabled);
  return button;
}

// A dialog owned by the frame; a modal one disables the frame while it is up.
HWND OpenDialog(const wchar_t* title, bool modal) {
  HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, L"StandInDialog", title,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 150, 420, 180, frame,
                                nullptr, instance, reinterpret_cast<void*>(modal ? 1 : 0));
  dialogs.push_back(dialog);
  if (modal) EnableWindow(frame, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  return dialog;
}

void AddField(HWND dialog) {
  HWND field = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                               10, 40, 380, 24, dialog, nullptr, instance, nullptr);
  dialogFields.push_back(field);
  SetFocus(field);
}

void CloseDialog(HWND dialog) {
  if (GetPropW(dialog, L"modal") != nullptr) EnableWindow(frame, TRUE);
  std::erase(dialogs, dialog);
  DestroyWindow(dialog);
}

int TypedIntoDialogs() {
  int typed = 0;
  for (HWND field : dialogFields) {
    if (IsWindow(field)) typed += GetWindowTextLengthW(field);
  }
  return typed;
}

void NewCodeWindow() {
  ++codeWindows;
  const std::wstring title = L"Project1 - Module" + std::to_wstring(codeWindows) + L" (Code)";
  MDICREATESTRUCTW create{};
  create.szClass = L"StandInCode";
  create.szTitle = title.c_str();
  create.hOwner = instance;
  create.x = 10 * codeWindows;
  create.y = 10 * codeWindows;
  create.cx = 640;
  create.cy = 380;
  SendMessageW(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
}

BOOL CALLBACK CloseMessageBox(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && GetWindow(window, GW_OWNER) == frame) {
    PostMessageW(window, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}

LRESULT Tell(WPARAM command, LPARAM value) {
  switch (command) {
    case kCopyDelay: copyDelay = static_cast<DWORD>(value); return 0;
    case kEndPresses: return endPresses;
    case kDialogTyped: return TypedIntoDialogs();
    case kCloseDialogs:
      while (!dialogs.empty()) CloseDialog(dialogs.back());
      EnumThreadWindows(GetCurrentThreadId(), CloseMessageBox, 0);
      return 0;
    default:
      // Opened after the answer, so that the asker never waits for a dialog.
      PostMessageW(frame, kTell + 1, command, value);
      return 0;
  }
}

void Open(WPARAM command) {
  switch (command) {
    case kOpenFind: {
      HWND find = OpenDialog(L"Find", false);
      AddField(find);
      Button(find, L"&Find Next", 10, kIdContinue);
      break;
    }
    case kOpenAddProcedure: {
      HWND add = OpenDialog(L"Add Procedure", true);
      AddField(add);
      Button(add, L"OK", 10, IDOK);
      Button(add, L"Cancel", 100, IDCANCEL);
      break;
    }
    case kOpenRunTimeError: {
      HWND box = OpenDialog(L"Microsoft Visual Basic", true);
      CreateWindowExW(0, L"Static", L"Run-time error '13':  Type mismatch", WS_CHILD | WS_VISIBLE,
                      10, 20, 380, 40, box, nullptr, instance, nullptr);
      Button(box, L"&Continue", 10, kIdContinue, false);
      HWND end = Button(box, L"&End", 100, kIdEnd);
      Button(box, L"&Debug", 190, kIdDebug);
      Button(box, L"&Help", 280, kIdHelp);
      SetFocus(end);
      break;
    }
    case kNewCodeWindow: NewCodeWindow(); break;
    case kCompileError:
      MessageBoxW(frame, L"Compile error:\n\nExpected: expression", L"Microsoft Visual Basic",
                  MB_OK | MB_ICONEXCLAMATION);
      break;
  }
}

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (create->lpCreateParams != nullptr)
        SetPropW(window, L"modal", reinterpret_cast<HANDLE>(1));
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED || lParam == 0) return 0;  // the field's news
      if (LOWORD(wParam) == kIdEnd) ++endPresses;
      if (LOWORD(wParam) != kIdContinue) CloseDialog(window);
      return 0;
    case WM_CLOSE: CloseDialog(window); return 0;
    case WM_DESTROY: RemovePropW(window, L"modal"); return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CodeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // One line stays one line, as in the IDE: Home goes to the line's start.
      HWND edit = CreateWindowExW(0, L"Edit", L"",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                      ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
                                  0, 0, 100, 100, window, nullptr, instance, nullptr);
      SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
      break;
    }
    case WM_SIZE:
      MoveWindow(FindWindowExW(window, nullptr, L"Edit", nullptr), 0, 0, LOWORD(lParam),
                 HIWORD(lParam), TRUE);
      break;
    case WM_SETFOCUS: SetFocus(FindWindowExW(window, nullptr, L"Edit", nullptr)); return 0;
    case WM_MDIACTIVATE:
      if (reinterpret_cast<HWND>(lParam) == window) {
        SetFocus(FindWindowExW(window, nullptr, L"Edit", nullptr));
      }
      break;
  }
  return DefMDIChildProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT client{};
      client.idFirstChild = 1000;
      mdiClient = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 100, 100, window,
                                  nullptr, instance, &client);
      return 0;
    }
    case WM_INITMENUPOPUP:
      if (reinterpret_cast<HMENU>(wParam) == editMenu) {
        DWORD from = 0, to = 0;
        if (HWND edit = ActiveEdit()) {
          SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                       reinterpret_cast<LPARAM>(&to));
        }
        const UINT selection = from != to ? MF_ENABLED : MF_GRAYED;
        EnableMenuItem(editMenu, kIdCut, selection);
        EnableMenuItem(editMenu, kIdCopy, selection);
        EnableMenuItem(editMenu, kIdPaste,
                       IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED);
      }
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kIdCut: SendMessageW(ActiveEdit(), WM_CUT, 0, 0); return 0;
        case kIdCopy:
          if (copyDelay > 0) Sleep(copyDelay);  // busy: every key waits behind it
          SendMessageW(ActiveEdit(), WM_COPY, 0, 0);
          return 0;
        case kIdPaste: SendMessageW(ActiveEdit(), WM_PASTE, 0, 0); return 0;
        case kIdExit: DestroyWindow(window); return 0;
      }
      break;
    case kTell: return Tell(wParam, lParam);
    case kTell + 1: Open(wParam); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefFrameProcW(window, mdiClient, message, wParam, lParam);
}

ATOM Register(const wchar_t* name, WNDPROC proc, int background) {
  WNDCLASSW c{};
  c.lpfnWndProc = proc;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
  c.lpszClassName = name;
  return RegisterClassW(&c);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int) {
  instance = hInstance;
  Register(L"StandInFrame", FrameProc, COLOR_APPWORKSPACE);
  Register(L"StandInCode", CodeProc, COLOR_WINDOW);
  Register(L"StandInDialog", DialogProc, COLOR_BTNFACE);

  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, kIdExit, L"E&xit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  editMenu = CreatePopupMenu();
  AppendMenuW(editMenu, MF_STRING, kIdCut, L"Cu&t\tCtrl+X");
  AppendMenuW(editMenu, MF_STRING, kIdCopy, L"&Copy\tCtrl+C");
  AppendMenuW(editMenu, MF_STRING, kIdPaste, L"&Paste\tCtrl+V");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(editMenu), L"&Edit");

  frame = CreateWindowExW(0, L"StandInFrame", L"Project1 - Microsoft Visual Basic [design]",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 720, 500, nullptr, bar,
                          instance, nullptr);
  ShowWindow(frame, SW_SHOW);
  NewCodeWindow();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    bool handled = TranslateMDISysAccel(mdiClient, &message) != 0;
    // The dialogs take their mnemonics (Alt+E presses End) as dialogs do.
    const std::vector<HWND> open = dialogs;  // a mnemonic may close one
    for (HWND dialog : open) {
      if (!handled && IsWindow(dialog) && IsDialogMessageW(dialog, &message)) handled = true;
    }
    if (handled) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
