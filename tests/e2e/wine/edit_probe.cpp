// Looks into the editor standing in for the IDE under Wine without sending
// it a single key, so that the end-to-end run can set each round up and read
// its outcome without touching the keyboard or the clipboard:
//   edit_probe text            prints the editor's text as UTF-8, line ends
//                              as the edit control holds them
//   edit_probe set FILE        replaces the editor's text with FILE (UTF-8)
//   edit_probe select FROM TO  selects characters FROM to TO (-1: the end);
//                              FROM = TO puts the caret there
//   edit_probe selection       prints "FROM TO" of the current selection
//   edit_probe state           prints "minimized" or "normal"
//   edit_probe clip            prints the clipboard's text as Wine sees it
//   edit_probe menu            prints "open" while a menu of the editor is
//                              open, else "closed"
//   edit_probe owned           prints the titles of the editor's visible
//                              owned windows (its dialogs), one a line
//   edit_probe tell N [VALUE]  sends the editor's window the message
//                              WM_APP with N and VALUE and prints the answer
//                              (how tests/e2e/wine/ide_standin.cpp is driven)
//   edit_probe wait EXPECTED TIMEOUT_MS SETTLE_MS GOT
//       prints "ready", then watches the text until it equals the file
//       EXPECTED: prints the wall-clock time of that moment in Unix
//       milliseconds and exits 0. Gives up when the text has not changed for
//       SETTLE_MS or after TIMEOUT_MS, writes the text it saw last to GOT and
//       exits 1.
// The editor is the first visible top-level window without an owner whose
// title holds "Microsoft Visual Basic"; its edit control is its first child
// of class "Edit", or that of its active MDI child window. Exit 3 when there
// is no such window.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND editor = nullptr;

BOOL CALLBACK FindEditor(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (std::wstring(title).find(L"Microsoft Visual Basic") == std::wstring::npos) return TRUE;
  editor = window;
  return FALSE;
}

HWND EditControl() {
  EnumWindows(FindEditor, 0);
  if (editor == nullptr) return nullptr;
  if (HWND edit = FindWindowExW(editor, nullptr, L"Edit", nullptr)) return edit;
  HWND client = FindWindowExW(editor, nullptr, L"MDIClient", nullptr);
  if (client == nullptr) return nullptr;
  HWND active = reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0));
  return active != nullptr ? FindWindowExW(active, nullptr, L"Edit", nullptr) : nullptr;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

bool ReadWholeFile(const char* path, std::string& out) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return true;
}

std::wstring Text(HWND edit) {
  const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

// The wall clock, which Wine and the shell share, in Unix milliseconds.
long long UnixMilliseconds() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const long long ticks = (static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (ticks - 116444736000000000LL) / 10000;
}

bool menuOpen = false;

BOOL CALLBACK FindMenu(HWND window, LPARAM thread) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32768" && IsWindowVisible(window) &&
      GetWindowThreadProcessId(window, nullptr) == static_cast<DWORD>(thread)) {
    menuOpen = true;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK PrintOwned(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != editor) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  const std::string line = Utf8(title) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return TRUE;
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // The text goes out byte for byte: CR LF stays CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "clip") {
    if (!OpenClipboard(nullptr)) return 1;
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
        text = chars;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    Print(Utf8(text));
    return 0;
  }
  HWND edit = EditControl();
  if (command == "tell" && editor != nullptr && (argc == 3 || argc == 4)) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(editor, WM_APP, std::atoi(argv[2]), argc == 4 ? std::atoi(argv[3]) : 0,
                            SMTO_ABORTIFHUNG, 10000, &answer) == 0) {
      return 1;
    }
    std::printf("%lld\n", static_cast<long long>(answer));
    return 0;
  }
  if (command == "owned" && editor != nullptr) {
    EnumWindows(PrintOwned, 0);
    std::fflush(stdout);
    return 0;
  }
  if (edit == nullptr) {
    std::fprintf(stderr, "edit_probe: no editor window with an edit control\n");
    return 3;
  }
  if (command == "text") {
    Print(Utf8(Text(edit)));
    return 0;
  }
  if (command == "menu") {
    EnumWindows(FindMenu, static_cast<LPARAM>(GetWindowThreadProcessId(editor, nullptr)));
    Print(menuOpen ? "open\n" : "closed\n");
    return 0;
  }
  if (command == "wait" && argc == 6) {
    std::string expectedUtf8;
    if (!ReadWholeFile(argv[2], expectedUtf8)) {
      std::fprintf(stderr, "edit_probe: cannot read %s\n", argv[2]);
      return 2;
    }
    const std::wstring expected = Wide(expectedUtf8);
    const long long timeout = std::atoll(argv[3]), settle = std::atoll(argv[4]);
    const long long start = UnixMilliseconds();
    std::wstring last = Text(edit);
    long long changed = start;
    Print("ready\n");
    while (true) {
      const std::wstring now = Text(edit);
      const long long t = UnixMilliseconds();
      if (now == expected) {
        std::printf("%lld\n", t);
        return 0;
      }
      if (now != last) last = now, changed = t;
      if (t - changed >= settle || t - start >= timeout) break;
      Sleep(10);  // light enough not to slow the editor down
    }
    FILE* got = std::fopen(argv[5], "wb");
    if (got != nullptr) {
      const std::string text = Utf8(last);
      std::fwrite(text.data(), 1, text.size(), got);
      std::fclose(got);
    }
    return 1;
  }
  if (command == "set" && argc == 3) {
    std::string content;
    if (!ReadWholeFile(argv[2], content)) {
      std::fprintf(stderr, "edit_probe: cannot read %s\n", argv[2]);
      return 2;
    }
    const std::wstring text = Wide(content);
    return SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) ? 0 : 1;
  }
  if (command == "select" && argc == 4) {
    SendMessageW(edit, EM_SETSEL, std::atoi(argv[2]), std::atoi(argv[3]));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    return 0;
  }
  if (command == "selection") {
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    std::printf("%lu %lu\n", static_cast<unsigned long>(from), static_cast<unsigned long>(to));
    return 0;
  }
  if (command == "state") {
    Print(IsIconic(editor) ? "minimized\n" : "normal\n");
    return 0;
  }
  std::fprintf(
      stderr,
      "usage: edit_probe text | clip | owned | tell N [VALUE] | set FILE | select FROM TO | selection | state | menu | wait EXPECTED TIMEOUT_MS SETTLE_MS GOT\n");
  return 2;
}
