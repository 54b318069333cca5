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

#include <atomic>
#include <mutex>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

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

class X11Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owner = X11ClipboardOwner::Start(nullptr);
    ASSERT_TRUE(owner) << "no X display with XFixes";
    raw = owner.get();
    hold = std::make_unique<X11ClipboardHold>(std::move(owner));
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
  ClipboardManager manager;
  ASSERT_TRUE(hold->Own("for the manager"));
  hold->KeepAfterExit();
  EXPECT_EQ(manager.saved(), "for the manager");
  // No keeper was needed.
  EXPECT_NE(std::system("pgrep -f -- 'x11_clipboard_test [-]-keep-clipboard' >/dev/null"), 0);
}

TEST_F(X11Clipboard, TheTextOutlivesTheProgram) {
  // No clipboard manager runs here: a keeper process of ours serves it on.
  ASSERT_TRUE(hold->Own("kept after exit"));
  hold->KeepAfterExit();
  hold.reset();
  EXPECT_EQ(QtText(), QStringLiteral("kept after exit"));
  // Until another program takes the clipboard; then the keeper is gone.
  auto other = X11ClipboardOwner::Start(nullptr);
  ASSERT_TRUE(other->Own("next"));
  EXPECT_TRUE(Within2s([] { return std::system("pgrep -f -- 'x11_clipboard_test [-]-keep-clipboard' >/dev/null") != 0; }));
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
