// Our hold on the X clipboard against a real X server, with Qt as the other
// program: it reads what we serve and takes the clipboard from us. Run by
// xvfb-session.sh.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/PlatformServices.h"
#include "platform/x11/X11ClipboardHold.h"
#include "platform/x11/X11ClipboardOwner.h"
#include "ui/QtClipboard.h"

namespace alertwell {
namespace {

// What another program reads off the clipboard. Qt learns of new owners from
// its event loop, so that runs first.
QString QtText() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// Runs Qt's event loop until `done` holds, for at most two seconds.
template <typename Pred>
bool Within2s(Pred done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 2000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The keepers this process started that still run.
std::set<pid_t> Keepers() {
  std::set<pid_t> pids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // pid (name) state parent ...
    const std::string stat = FileText(entry.path() / "stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream rest(stat.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent != getpid() || state == 'Z') continue;
    if (FileText(entry.path() / "cmdline").find("--keep-clipboard") == std::string::npos) continue;
    pids.insert(std::stoi(name));
  }
  return pids;
}

// Resident memory of a process, in bytes.
std::size_t Resident(pid_t pid) {
  std::istringstream status(FileText("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

std::string ThisProgram() { return std::filesystem::read_symlink("/proc/self/exe"); }

// A plain Xlib client, as other programs are: it reads the clipboard as they
// do, or misbehaves on purpose.
class RawClient {
 public:
  struct Property {
    Atom type = None;
    std::string data;
  };

  RawClient() : d_(XOpenDisplay(nullptr)), window_(NewWindow()) {}
  ~RawClient() { XCloseDisplay(d_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  Display* display() { return d_; }
  Atom A(const std::string& name) { return XInternAtom(d_, name.c_str(), False); }
  Window NewWindow() {
    const Window window = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d_, window, PropertyChangeMask);
    return window;
  }
  Window ClipboardOwner() { return XGetSelectionOwner(d_, A("CLIPBOARD")); }

  // Asks for the text into `property` of `window`, without waiting.
  void Ask(Window window, Atom property) {
    XConvertSelection(d_, A("CLIPBOARD"), A("UTF8_STRING"), property, window, CurrentTime);
    XFlush(d_);
  }
  // The answer to a request of `window`'s, within two seconds.
  std::optional<XEvent> Answer(Window window) {
    return Next([window](const XEvent& e) {
      return e.type == SelectionNotify && e.xselection.requestor == window;
    });
  }
  // Reads `property` of `window` and deletes it.
  std::optional<Property> Take(Window window, Atom property) {
    Property got;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d_, window, property, 0, 1 << 22, True, AnyPropertyType, &got.type,
                           &format, &count, &after, &data) != Success) {
      return std::nullopt;
    }
    if (data != nullptr && format == 8) got.data.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return got;
  }
  // The clipboard's text as a well-behaved reader gets it, in pieces when it
  // is large; nullopt when refused or not answered in time.
  std::optional<std::string> Read() {
    const Atom property = A("RAW_CLIENT_TEXT");
    Ask(window_, property);
    auto answer = Answer(window_);
    if (!answer || answer->xselection.property == None) return std::nullopt;
    auto first = Take(window_, property);
    if (!first) return std::nullopt;
    if (first->type != A("INCR")) return first->data;
    std::string text;
    for (;;) {
      auto piece = Next([&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ &&
               e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
      });
      auto got = piece ? Take(window_, property) : std::nullopt;
      if (!got) return std::nullopt;
      if (got->data.empty()) return text;
      text += got->data;
    }
  }

 private:
  template <typename Match>
  std::optional<XEvent> Next(Match match) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      while (XPending(d_) > 0) {
        XEvent event;
        XNextEvent(d_, &event);
        if (match(event)) return event;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd = {ConnectionNumber(d_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left.count()));
    }
  }

  Display* d_;
  Window window_;
};

class X11Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owner = X11ClipboardOwner::Start(nullptr);
    ASSERT_TRUE(owner) << "no X display with XFixes";
    raw = owner.get();
    hold = std::make_unique<X11ClipboardHold>(std::move(owner));
  }
  // Hands `text` to a keeper as the program does at exit: the keeper's
  // process id, 0 when none started.
  static pid_t StartKeeper(const std::string& text) {
    const std::set<pid_t> before = Keepers();
    {
      X11ClipboardHold program(X11ClipboardOwner::Start(nullptr));
      if (!program.Own(text)) return 0;
      program.KeepAfterExit();
    }
    for (pid_t pid : Keepers()) {
      if (before.count(pid) == 0) return pid;
    }
    return 0;
  }
  X11ClipboardOwner* raw = nullptr;
  std::unique_ptr<X11ClipboardHold> hold;
};

TEST_F(X11Clipboard, ServesOurTextAndCountsWhoAsks) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"code", "Resp% = msgbox(\"Gr\xC3\xBC\xC3\x9F" "e\", 36, \"Caf\xC3\xA9\")\r\n"},
      // larger than one request: it goes in pieces
      {"three megabytes", std::string(3 << 20, 'x') + "end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int changes = 0;
    auto connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                       [&changes](QClipboard::Mode) { ++changes; });
    ASSERT_TRUE(hold->Own(c.text));
    // Qt reads the formats afresh once it has seen the new owner.
    EXPECT_TRUE(Within2s([&] { return changes > 0; }));
    QObject::disconnect(connection);
    const auto before = raw->Read();
    EXPECT_TRUE(before.ours);
    const std::string served = QtText().toStdString();
    EXPECT_EQ(served.size(), c.text.size());
    EXPECT_TRUE(served == c.text);
    const auto after = raw->Read();
    EXPECT_GT(after.targetsAsked, before.targetsAsked);
    EXPECT_GT(after.textAsked, before.textAsked);
    std::string owned;
    EXPECT_TRUE(hold->OwnedText(&owned));
    EXPECT_TRUE(owned == c.text);
  }
}

TEST_F(X11Clipboard, AnotherOwnerTakesItAndWeSeeIt) {
  ASSERT_TRUE(hold->Own("ours"));
  const auto before = raw->Read();
  auto other = X11ClipboardOwner::Start(nullptr);
  ASSERT_TRUE(other->Own("theirs"));
  EXPECT_TRUE(Within2s([&] { return raw->Read().taken > before.taken && !raw->Read().ours; }));
  std::string owned;
  EXPECT_FALSE(hold->OwnedText(&owned));

  // Through the program's clipboard: our text while we hold it, theirs after.
  QtClipboard clipboard;
  clipboard.UseHold(hold.get());
  EXPECT_EQ(clipboard.Text(), "theirs");
  clipboard.SetText("again ours");
  EXPECT_TRUE(raw->Read().ours);
  EXPECT_EQ(clipboard.Text(), "again ours");
  EXPECT_EQ(QtText(), QStringLiteral("again ours"));
}

// The program's hold starts its owner at the first copy, once: reading or
// keeping before that starts nothing.
TEST(X11ClipboardStart, TheOwnerStartsAtTheFirstCopyOnly) {
  int starts = 0;
  X11ClipboardHold hold([&starts] {
    ++starts;
    return X11ClipboardOwner::Start(nullptr);
  });
  std::string owned;
  EXPECT_FALSE(hold.OwnedText(&owned));
  hold.KeepAfterExit();
  EXPECT_EQ(starts, 0);
  ASSERT_TRUE(hold.Own("first copy"));
  EXPECT_EQ(QtText(), QStringLiteral("first copy"));
  ASSERT_NE(hold.owner(), nullptr);
  EXPECT_GT(hold.owner()->Read().textAsked, 0u);
  ASSERT_TRUE(hold.Own("second copy"));
  EXPECT_EQ(starts, 1);

  // An owner that cannot start declines every copy (Qt's clipboard then
  // takes it) and is tried once.
  int failedStarts = 0;
  X11ClipboardHold none([&failedStarts] {
    ++failedStarts;
    return std::unique_ptr<X11ClipboardOwner>();
  });
  EXPECT_FALSE(none.Own("declined"));
  EXPECT_FALSE(none.Own("declined again"));
  EXPECT_FALSE(none.OwnedText(&owned));
  EXPECT_EQ(failedStarts, 1);
}

// A clipboard manager as desktops run one: it owns CLIPBOARD_MANAGER and, asked
// to SAVE_TARGETS, fetches the owner's text before it says it is done.
class ClipboardManager {
 public:
  ClipboardManager() : d_(XOpenDisplay(nullptr)) {
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d_, Atom_("CLIPBOARD_MANAGER"), window_, CurrentTime);
    XSync(d_, False);
    thread_ = std::thread([this] { Run(); });
  }
  ~ClipboardManager() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(d_);
  }
  std::string saved() const {
    std::lock_guard lock(mutex_);
    return saved_;
  }

 private:
  Atom Atom_(const char* name) { return XInternAtom(d_, name, False); }
  void Run() {
    while (!stop_) {
      if (XPending(d_) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      XEvent event;
      XNextEvent(d_, &event);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent request = event.xselectionrequest;
      if (request.target != Atom_("SAVE_TARGETS")) continue;
      // Fetch the text from the clipboard's owner, then answer.
      XConvertSelection(d_, Atom_("CLIPBOARD"), Atom_("UTF8_STRING"), Atom_("SAVED"), window_,
                        CurrentTime);
      XEvent reply;
      do XNextEvent(d_, &reply);
      while (reply.type != SelectionNotify);
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      XGetWindowProperty(d_, window_, Atom_("SAVED"), 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &count, &after, &data);
      if (data != nullptr) {
        std::lock_guard lock(mutex_);
        saved_ = std::string(reinterpret_cast<char*>(data), count);
        XFree(data);
      }
      XSelectionEvent done{};
      done.type = SelectionNotify;
      done.requestor = request.requestor;
      done.selection = request.selection;
      done.target = request.target;
      done.property = request.property;
      done.time = request.time;
      XSendEvent(d_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&done));
      XFlush(d_);
    }
  }
  Display* d_;
  Window window_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::string saved_;
  std::thread thread_;
};

TEST_F(X11Clipboard, AClipboardManagerGetsTheTextAtExit) {
  const std::set<pid_t> before = Keepers();
  ClipboardManager manager;
  ASSERT_TRUE(hold->Own("for the manager"));
  hold->KeepAfterExit();
  EXPECT_EQ(manager.saved(), "for the manager");
  // No keeper was needed.
  for (pid_t pid : Keepers()) EXPECT_EQ(before.count(pid), 1u) << "a keeper started";
}

TEST_F(X11Clipboard, TheTextOutlivesTheProgram) {
  // No clipboard manager runs here: a keeper process of ours serves it on.
  const pid_t keeper = StartKeeper("kept after exit");
  ASSERT_NE(keeper, 0);
  EXPECT_EQ(QtText(), QStringLiteral("kept after exit"));
  // Until another program takes the clipboard; then the keeper is gone.
  auto other = X11ClipboardOwner::Start(nullptr);
  ASSERT_TRUE(other->Own("next"));
  EXPECT_TRUE(Within2s([keeper] { return Keepers().count(keeper) == 0; }));
}

// In its process listing the keeper goes by the program's name, as the
// program does.
TEST_F(X11Clipboard, TheKeeperGoesByTheProgramsName) {
  const pid_t keeper = StartKeeper("named");
  ASSERT_NE(keeper, 0);
  const std::string proc = "/proc/" + std::to_string(keeper);
  EXPECT_EQ(FileText(proc + "/comm"), FileText("/proc/self/comm"));
  const std::string arguments = FileText(proc + "/cmdline");
  EXPECT_EQ(std::filesystem::path(arguments.substr(0, arguments.find('\0'))).filename(),
            std::filesystem::path(ThisProgram()).filename());
}

// Other clients' mistakes and tricks: each leaves the text served, by the
// program's own owner and by the keeper after it.
void DestroyTheWindowBeforeTheAnswer(RawClient& client) {
  const Window window = client.NewWindow();
  client.Ask(window, client.A("GONE"));
  XDestroyWindow(client.display(), window);
  XSync(client.display(), False);
}

void DestroyTheWindowAfterThePiecesBegan(RawClient& client) {
  const Window window = client.NewWindow();
  client.Ask(window, client.A("HALF_READ"));
  if (!client.Answer(window)) return;
  client.Take(window, client.A("HALF_READ"));  // the deletion asks for the first piece
  XDestroyWindow(client.display(), window);
  XSync(client.display(), False);
}

TEST_F(X11Clipboard, ReadersThatVanishLeaveTheTextServed) {
  const std::string code = "Resp% = msgbox(\"Gone?\", 36)";
  const std::string large = std::string(3 << 20, 'l') + "end";
  const struct {
    const char* name;
    const std::string& text;
    void (*act)(RawClient&);
  } cases[] = {
      {"destroyed before the answer", code, DestroyTheWindowBeforeTheAnswer},
      {"destroyed before the pieces", large, DestroyTheWindowBeforeTheAnswer},
      {"destroyed among the pieces", large, DestroyTheWindowAfterThePiecesBegan},
  };
  for (const bool byKeeper : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (byKeeper ? ", keeper" : ", program"));
      pid_t keeper = 0;
      if (byKeeper) {
        keeper = StartKeeper(c.text);
        ASSERT_NE(keeper, 0);
      } else {
        ASSERT_TRUE(hold->Own(c.text));
      }
      RawClient hostile;
      c.act(hostile);
      RawClient reader;
      EXPECT_TRUE(reader.Read() == c.text);
      if (byKeeper) {
        EXPECT_EQ(Keepers().count(keeper), 1u) << "the keeper died";
      }
    }
  }
}

// A reader that asks for a large text into many properties and reads none of
// them: what is held for it must not grow with each request.
TEST_F(X11Clipboard, UnreadTransfersDoNotGrowWithoutBound) {
  const std::string text = std::string(3 << 20, 'm') + "end";
  constexpr int kRequests = 100;
  for (const bool byKeeper : {false, true}) {
    SCOPED_TRACE(byKeeper ? "keeper" : "program");
    pid_t server = getpid();
    if (byKeeper) {
      server = StartKeeper(text);
      ASSERT_NE(server, 0);
    } else {
      ASSERT_TRUE(hold->Own(text));
    }
    RawClient hostile;
    const Window window = hostile.NewWindow();
    const std::size_t before = Resident(server);
    for (int i = 0; i < kRequests; ++i) {
      hostile.Ask(window, hostile.A("UNREAD" + std::to_string(i)));
    }
    for (int i = 0; i < kRequests; ++i) ASSERT_TRUE(hostile.Answer(window));
    const std::size_t after = Resident(server);
    EXPECT_LT(after, before + 8 * text.size())
        << "grew by " << (after - before) / (1 << 20) << " MB";
    // Readers that do read still get it all.
    RawClient reader;
    EXPECT_TRUE(reader.Read() == text);
  }
}

// The keeper holds none of the program's descriptors open: a pipeline the
// program ran in ends when the program does, not when someone copies.
TEST_F(X11Clipboard, TheKeeperHoldsNoneOfTheProgramsDescriptors) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);  // inheritable, as a shell's pipeline is
  ASSERT_NE(StartKeeper("no pipes"), 0);
  close(ends[1]);
  pollfd fd = {ends[0], POLLIN, 0};
  if (poll(&fd, 1, 2000) == 1) {
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 0);
  } else {
    ADD_FAILURE() << "the write end is still open somewhere";
  }
  close(ends[0]);
}

// Only the program starts a keeper, with the text it hands over: started
// by hand, it says what it is for and leaves the clipboard alone; handed a
// text cut short (its program died while writing), it serves none of it.
TEST_F(X11Clipboard, AKeeperStartedByHandLeavesTheClipboardAlone) {
  ASSERT_TRUE(hold->Own("the program's"));
  const std::string keeper = "'" + ThisProgram() + "' --keep-clipboard";
  const struct {
    const char* name;
    std::string command;
    bool byHand;
  } cases[] = {
      {"no input", keeper + " </dev/null", true},
      {"typed text", "echo typed text | " + keeper, true},
      {"a text cut short", "printf 'alertwell-clipboard-keeper 100\\nshort' | " + keeper, false},
  };
  // Named by process: the same test may run beside this one.
  const std::string files = ::testing::TempDir() + "keeper_by_hand." + std::to_string(getpid());
  const std::string out = files + ".out";
  const std::string err = files + ".err";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Bounded: a keeper that took the clipboard would serve it until taken.
    const int status =
        std::system(("timeout 10 sh -c \"" + c.command + "\" >" + out + " 2>" + err).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 124)
        << "status " << status;
    EXPECT_EQ(FileText(err).find("--keep-clipboard") != std::string::npos, c.byHand)
        << FileText(err);
    EXPECT_EQ(FileText(out), "");
    EXPECT_TRUE(raw->Read().ours);
    RawClient reader;
    EXPECT_EQ(reader.Read(), "the program's");
  }
  std::remove(out.c_str());
  std::remove(err.c_str());
}

// Another client ends the connection our clipboard is served on (as xkill on
// its window does): the owner stops instead of spinning, says that it no
// longer owns, and copies go to Qt's clipboard.
TEST_F(X11Clipboard, AnOwnerWhoseConnectionEndsStopsAndSaysSo) {
  ASSERT_TRUE(hold->Own("before"));
  RawClient other;
  XKillClient(other.display(), other.ClipboardOwner());
  XSync(other.display(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::clock_t start = std::clock();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double busy = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  EXPECT_LT(busy, 0.25) << "seconds of processor time in one second of waiting";
  EXPECT_FALSE(hold->Own("after"));
  std::string owned;
  EXPECT_FALSE(hold->OwnedText(&owned));

  QtClipboard clipboard;
  clipboard.UseHold(hold.get());
  int handedToQt = 0;
  auto connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                     [&handedToQt](QClipboard::Mode) { ++handedToQt; });
  clipboard.SetText("through Qt");
  QObject::disconnect(connection);
  EXPECT_GT(handedToQt, 0);

  // The keeper's connection ended the same way: it ends too.
  const pid_t keeper = StartKeeper("kept");
  ASSERT_NE(keeper, 0);
  XKillClient(other.display(), other.ClipboardOwner());
  XSync(other.display(), False);
  EXPECT_TRUE(Within2s([keeper] { return Keepers().count(keeper) == 0; })) << "the keeper runs on";
}

}  // namespace
}  // namespace alertwell

int main(int argc, char** argv) {
  // KeepAfterExit starts this very program as the keeper.
  if (argc == 2 && std::string_view(argv[1]) == "--keep-clipboard") {
    return alertwell::RunClipboardKeeper();
  }
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
