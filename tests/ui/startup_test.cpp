// Start-up and shut-down of the main window over small settings files.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "MainWindowHarness.h"
#include "model/MessageService.h"
#include "ui/SingleInstance.h"
#include "ui/Twips.h"

using alertwell::Px;
using alertwell::testing::MainWindowHarness;

namespace {

const QByteArray kTwoTemplates =
    "[Settings 32]\r\n"
    "WindowX=3000\r\nWindowY=1500\r\nAlwaysOnTop=0\r\nBigLayout=0\r\nDirectPaste=0\r\n"
    "WindowZ=7\r\n"
    "[Templates]\r\n"
    "TemplateCount=2\r\n"
    "Template000=quit|My app|Really quit?|1|4|0|0\r\n"
    "Template001=About|About|Version 1%NL% by me|3|0|0|0\r\n";

QString DamagedPrefix(const QString& iniPath) {
  return QStringLiteral("Error reading the ") + iniPath +
         QStringLiteral(". The file may be damaged.\n\nError description: ");
}
const QString kDamagedSuffix = QStringLiteral("\n\nTry to restore from backup file?");

bool Contains(const QByteArray& file, const char* line) { return file.contains(line); }

// This machine's name as QLockFile writes it into its file.
QString LockHostName() {
#ifdef _WIN32
  return qEnvironmentVariable("COMPUTERNAME");
#else
  return QSysInfo::machineHostName();
#endif
}

// Holds a lock file as a live copy of the program does: under flock() on
// POSIX; on Windows open, shared for reading only, as QLockFile keeps it.
class HeldLock {
 public:
  explicit HeldLock(const QString& path) {
#ifdef _WIN32
    handle_ =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                      GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) Release();
#endif
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  bool held() const {
#ifdef _WIN32
    return handle_ != INVALID_HANDLE_VALUE;
#else
    return fd_ >= 0;
#endif
  }
  void Release() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
#else
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
#endif
  }

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void firstRunUsesTheDefaultsAndWritesTheWindowState() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QVERIFY(h.messages.boxes.empty());
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.templates()->count(), 0);
    QCOMPARE(h.templates()->currentText(), QStringLiteral("Untitled"));
    QCOMPARE(h.combo("cmbButtons")->count(), 6);
    QCOMPARE(h.combo("cmbButtons")->currentIndex(), 0);
    QVERIFY(h.window->isFullLayout());
    QCOMPARE(h.window->height(), Px(3486));
    QCOMPARE(h.window->pos(), QPoint(Px(1000), Px(1000)));
    // Absent AlwaysOnTop reads as on: the toggle was pressed through its Click.
    QVERIFY(h.picture("butOnTop")->isPressed());
    QCOMPARE(h.picture("butOnTop")->tag(), QStringLiteral("1"));
    QCOMPARE(h.topmost.size(), std::size_t{1});
    QCOMPARE(h.topmost[0].first, static_cast<alertwell::WindowHandle>(h.window->winId()));
    QVERIFY(h.topmost[0].second);
    // Asked before the window is shown: a window manager reads the band as it
    // maps the window, and a request sent while it does so can be lost.
    QCOMPARE(h.topmostWhileShown, std::vector<bool>{false});
    QCOMPARE(h.button("butCopy")->text(), QStringLiteral("&Paste"));
    // The hourglass of the start-up would show on no window: none is set,
    // and no cursor theme loaded for it.
    QVERIFY(!h.window->testAttribute(Qt::WA_SetCursor));

    QVERIFY(h.Close());
    QVERIFY(h.messages.boxes.empty());  // nothing changed: no question
    const QByteArray ini = h.ReadIni();
    for (const char* line : {"[Settings 32]", "WindowX=1000", "WindowY=1000", "AlwaysOnTop=-1",
                             "WindowZ=0", "BigLayout=1", "[Templates]", "TemplateCount=0"}) {
      QVERIFY2(Contains(ini, line), line);
    }
    QVERIFY(!QFile::exists(h.backupPath()));  // there was nothing to back up
  }

  void storedStateIsRestoredAndTheOldFileBackedUp() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTwoTemplates));
    QVERIFY(h.Start());
    QCOMPARE(h.Entries(), (QStringList{QStringLiteral("About"), QStringLiteral("quit")}));
    QVERIFY(!h.window->isFullLayout());
    QCOMPARE(h.window->height(), Px(1950));
    QVERIFY(!h.text("txtMessage")->isEnabled());
    QVERIFY(!h.picture("butOnTop")->isPressed());
    QVERIFY(h.topmost.empty());
    QCOMPARE(h.button("butCopy")->text(), QStringLiteral("&Copy"));
    QCOMPARE(h.window->pos(), QPoint(200, 100));

    QVERIFY(h.Close());
    QCOMPARE(h.Read(h.backupPath()), kTwoTemplates);
    const QByteArray ini = h.ReadIni();
    for (const char* line : {"WindowX=3000", "WindowY=1500", "AlwaysOnTop=0", "WindowZ=7",
                             "BigLayout=0", "TemplateCount=2",
                             "Template000=quit|My app|Really quit?|1|4|0|0",
                             "Template001=About|About|Version 1%NL% by me|3|0|0|0"}) {
      QVERIFY2(Contains(ini, line), line);
    }
  }

  void offScreenPositionsFallBackTo1000Twips_data() {
    QTest::addColumn<int>("storedX");
    QTest::addColumn<int>("storedY");
    QTest::addColumn<int>("twipsX");
    QTest::addColumn<int>("twipsY");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int w = screen.width() * 15;
    const int h = screen.height() * 15;
    QTest::newRow("beyond the width") << w + 1 << 1500 << 1000 << 1500;
    QTest::newRow("beyond the height") << 3000 << h + 1 << 3000 << 1000;
    QTest::newRow("equal to the size") << w << h << w << h;
    QTest::newRow("negative") << -300 << -450 << -300 << -450;
    QTest::newRow("beyond 16 bits") << 70000 << 1500 << 1000 << 1500;
  }
  void offScreenPositionsFallBackTo1000Twips() {
    QFETCH(int, storedX);
    QFETCH(int, storedY);
    QFETCH(int, twipsX);
    QFETCH(int, twipsY);
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nWindowX=" + QByteArray::number(storedX) + "\nWindowY=" +
               QByteArray::number(storedY) + "\n"));
    QVERIFY(h.Start());
    QCOMPARE(h.window->pos(), QPoint(Px(twipsX), Px(twipsY)));
  }

  void damagedFiles_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("vbIni");
    QTest::newRow("entry without separators") << QByteArray("[Templates]\nTemplateCount=1\nTemplate000=abc\n")
                                              << QByteArray();
    QTest::newRow("fewer entries than counted")
        << QByteArray("[Templates]\nTemplateCount=2\nTemplate000=a||m|4|0|0|0\n") << QByteArray();
    QTest::newRow("number beyond 16 bits in an entry")
        << QByteArray("[Templates]\nTemplateCount=1\nTemplate000=a||m|4|40000|0|0\n") << QByteArray();
    QTest::newRow("count that reads as 0 beside entries")
        << QByteArray("[Templates]\nTemplateCount=+1\nTemplate000=a||m|4|0|0|0\n") << QByteArray();
    QTest::newRow("counter beyond 16 bits") << QByteArray("[Settings 32]\nWindowZ=40000\n") << QByteArray();
    QTest::newRow("tab stops of vb.ini beyond 16 bits")
        << QByteArray() << QByteArray("[Visual Basic]\nTabStops=70000\n");
  }
  void damagedFiles() {
    // Each ends in the recovery message; Cancel ends with nothing written.
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, vbIni);
    MainWindowHarness h;
    if (!ini.isEmpty()) QVERIFY(h.WriteIni(ini));
    if (!vbIni.isEmpty()) {
#ifdef _WIN32
      QSKIP("vb.ini is read from the system's Windows folder, which a test cannot move");
#endif
      QDir().mkpath(h.path(QStringLiteral("wine/drive_c/windows")));
      QVERIFY(h.Write(h.path(QStringLiteral("wine/drive_c/windows/vb.ini")), vbIni));
    }
    QVERIFY(h.Write(h.backupPath(), "old backup"));
    h.messages.Script({alertwell::IdCancel});

    QVERIFY(!h.Start());
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    const auto& box = h.messages.boxes[0];
    QVERIFY(box.beepedBefore);
    QCOMPARE(box.style, 17);
    QCOMPARE(box.title, std::string("Alertwell"));
    const QString text = QString::fromStdString(box.text);
    QVERIFY2(text.startsWith(DamagedPrefix(h.iniPath())), qPrintable(text));
    QVERIFY(text.endsWith(kDamagedSuffix));
    // Some description of the failure stands between the two.
    QVERIFY(text.size() > DamagedPrefix(h.iniPath()).size() + kDamagedSuffix.size());
    QVERIFY(!h.window->isVisible());
    h.window.reset();  // the end of the program
    QCOMPARE(h.ReadIni(), ini.isEmpty() ? QByteArray("<missing>") : ini);
    QCOMPARE(h.Read(h.backupPath()), QByteArray("old backup"));
  }

  void filesThatCannotBeReadEndInTheRecoveryMessage_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("named pipe") << "fifo" << "It is a named pipe, not a regular file.";
    QTest::newRow("link to /dev/zero") << "zero" << "It is a device, not a regular file.";
    QTest::newRow("too large") << "huge" << "It is larger than 64 MB.";
  }
  void filesThatCannotBeReadEndInTheRecoveryMessage() {
    // Neither waits for a writer that never comes nor runs out of memory.
    QFETCH(QString, kind);
    QFETCH(QString, why);
    MainWindowHarness h;
#ifdef _WIN32
    if (kind != "huge") QSKIP("named pipes and links to devices are POSIX");
#else
    const QByteArray ini = QFile::encodeName(h.iniPath());
    if (kind == "fifo") QCOMPARE(::mkfifo(ini.constData(), 0600), 0);
    if (kind == "zero") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), h.iniPath()));
#endif
    if (kind == "huge") {
      QVERIFY(h.WriteIni("[Templates]\nTemplateCount=0\n"));
      QVERIFY(QFile::resize(h.iniPath(), qint64{65} << 20));  // sparse
    }
    h.messages.Script({alertwell::IdCancel});
    QVERIFY(!h.Start());
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    const QString text = QString::fromStdString(h.messages.boxes[0].text);
    QVERIFY2(text.startsWith(DamagedPrefix(h.iniPath())), qPrintable(text));
    QVERIFY2(text.contains("Error description: " + why), qPrintable(text));
  }

  void recoveryRestoresAGoodBackup_data() {
    QTest::addColumn<bool>("readEarly");
    QTest::newRow("read by Load") << false;
    QTest::newRow("read at start-up") << true;
  }
  void recoveryRestoresAGoodBackup() {
    QFETCH(bool, readEarly);
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Templates]\nTemplateCount=1\nTemplate000=broken\n"));
    QVERIFY(h.Write(h.backupPath(), kTwoTemplates));
    h.messages.Script({alertwell::IdOk});
    QVERIFY(h.Start(readEarly));
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(h.messages.boxes[0].text).contains("Template000"),
             h.messages.boxes[0].text.c_str());
    QCOMPARE(h.ReadIni(), kTwoTemplates);
    QCOMPARE(h.Entries(), (QStringList{QStringLiteral("About"), QStringLiteral("quit")}));
    QCOMPARE(h.combo("cmbButtons")->count(), 6);  // not filled twice
    QCOMPARE(h.templates()->currentText(), QStringLiteral("Untitled"));
    QVERIFY(!h.window->isFullLayout());  // the backup's settings apply
  }

  void anUnreadableVbIniIsPassedOver() {
    // vb.ini only gives the tab width: a bad one is no reason to offer the
    // backup of Alertwell.ini. (A folder of that name cannot be read, not
    // even by root.)
#ifdef _WIN32
    QSKIP("vb.ini is read from the system's Windows folder, which a test cannot move");
#endif
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTwoTemplates));
    QVERIFY(QDir().mkpath(h.path(QStringLiteral("wine/drive_c/windows/vb.ini"))));
    QVERIFY(h.Start(true));
    QVERIFY(h.messages.boxes.empty());
    QCOMPARE(h.Entries(), (QStringList{QStringLiteral("About"), QStringLiteral("quit")}));
  }

  void recoveryWithoutBackupAsksAgainUntilCancel() {
    MainWindowHarness h;
    const QByteArray damaged = "[Templates]\nTemplateCount=1\nTemplate000=broken\n";
    QVERIFY(h.WriteIni(damaged));
    h.messages.Script({alertwell::IdOk, alertwell::IdOk, alertwell::IdCancel});
    QVERIFY(!h.Start());
    QCOMPARE(h.messages.boxes.size(), std::size_t{3});
    QCOMPARE(h.messages.boxes[2].text, h.messages.boxes[0].text);
    QCOMPARE(h.messages.beeps, 3);
    h.window.reset();
    QCOMPARE(h.ReadIni(), damaged);
  }

  void readOnlyFileGivesTheWriteFailureMessage() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTwoTemplates));
    QVERIFY(h.Start());
    QFile::setPermissions(h.iniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QVERIFY(h.Close());  // the window goes all the same
    QFile::setPermissions(h.iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    const auto& box = h.messages.boxes[0];
    QVERIFY(box.beepedBefore);
    QCOMPARE(box.style, 16);
    const std::string start = "Cannot write to file " + h.iniPath().toStdString() +
                              ". Check if the file is on read-only media and enable writing." +
                              "\n\nError description: ";
    QVERIFY2(box.text.rfind(start, 0) == 0, box.text.c_str());
#ifdef _WIN32
    QVERIFY(box.text.size() > start.size());  // the system's own words for the refusal
#else
    QCOMPARE(box.text.substr(start.size()), std::string(std::strerror(EACCES)));
#endif
    QCOMPARE(h.ReadIni(), kTwoTemplates);
  }

  void secondCopyOnTheSameFolderEndsWithoutReadingOrWriting_data() {
    QTest::addColumn<bool>("readEarly");
    QTest::newRow("read by Load") << false;
    QTest::newRow("read at start-up") << true;
  }
  void secondCopyOnTheSameFolderEndsWithoutReadingOrWriting() {
    QFETCH(bool, readEarly);
    MainWindowHarness first;
    QVERIFY(first.WriteIni(kTwoTemplates));
    QVERIFY(first.Start(readEarly));

    MainWindowHarness second(first.folder);
    QVERIFY(!second.Start(readEarly));
    QCOMPARE(second.messages.boxes.size(), std::size_t{1});
    QCOMPARE(second.messages.boxes[0].text, std::string("I'm already running..."));
    QCOMPARE(second.messages.boxes[0].style, 0);
    QCOMPARE(second.messages.boxes[0].title, std::string("Alertwell"));
    QVERIFY(second.messages.boxes[0].beepedBefore);
    QCOMPARE(second.templates()->count(), 0);  // nothing was read
    QVERIFY(!second.window->isVisible());
    second.window.reset();
    QCOMPARE(first.ReadIni(), kTwoTemplates);

    // Once the first copy has ended, the folder is free again.
    QVERIFY(first.Close());
    MainWindowHarness third(first.folder);
    QVERIFY(third.Start(readEarly));
    QVERIFY(third.messages.boxes.empty());
  }

  void lockOfACrashedCopyIsTakenOver() {
    MainWindowHarness h;
    // What a copy that was killed leaves behind: its pid no longer runs.
    QVERIFY(h.Write(alertwell::InstanceLockPath(h.folder),
                    "2147480000\nalertwell\n" + LockHostName().toUtf8() + "\n"));
    QVERIFY(h.Start());
    QVERIFY(h.messages.boxes.empty());
  }

  // Only a lock held by a live copy keeps the folder; one that nobody holds
  // is taken over, whatever is in it. The same when start-up's thread tries
  // the lock before the window exists.
  void lockStates_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("heldOpen");  // a live copy on another machine holds it
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("readEarly");
    const QByteArray otherHost = "4242\nalertwell\nsome-other-machine\n";
    for (const bool early : {false, true}) {
      const char* how = early ? ", tried at start-up" : "";
      QTest::addRow("empty%s", how) << QByteArray() << false << true << early;
      QTest::addRow("garbage%s", how) << QByteArray("\xff\x00junk\n\n\n", 9) << false << true
                                      << early;
      QTest::addRow("another machine's, not held%s", how) << otherHost << false << true << early;
      QTest::addRow("another machine's, held%s", how) << otherHost << true << false << early;
      QTest::addRow("empty, held%s", how) << QByteArray() << true << false << early;
    }
  }
  void lockStates() {
    QFETCH(QByteArray, content);
    QFETCH(bool, heldOpen);
    QFETCH(bool, starts);
    QFETCH(bool, readEarly);
    MainWindowHarness h;
    const QString lock = alertwell::InstanceLockPath(h.folder);
    QVERIFY(h.Write(lock, content));
    std::optional<HeldLock> held;
    if (heldOpen) {
      held.emplace(lock);
      QVERIFY(held->held());
    }
    const bool started = h.Start(readEarly);
    held.reset();
    QCOMPARE(started, starts);
    if (starts) {
      QVERIFY(h.messages.boxes.empty());
    } else {
      QCOMPARE(h.messages.boxes.size(), std::size_t{1});
      QCOMPARE(h.messages.boxes[0].text, std::string("I'm already running..."));
    }
  }

  // A lock that cannot be written (full disk) is said so, not "already running".
  void aLockThatCannotBeWrittenIsReported() {
#ifdef _WIN32
    QSKIP("Windows has no file size limit to make every write fail as on a full disk");
#else
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTwoTemplates));
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    none.rlim_cur = 0;  // every write fails, as on a full disk
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &none) == 0);
    const bool started = h.Start();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!started);
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    const std::string text = h.messages.boxes[0].text;
    QVERIFY2(text.rfind("Cannot create the lock file " +
                            alertwell::InstanceLockPath(h.folder).toStdString(), 0) == 0,
             text.c_str());
    QCOMPARE(h.messages.boxes[0].style, 16);
    QCOMPARE(h.ReadIni(), kTwoTemplates);
    QVERIFY(!QFile::exists(alertwell::InstanceLockPath(h.folder)));
#endif
  }

  void lockOfAFolderWeCannotWriteLivesInTheRuntimeFolder() {
    QTemporaryDir a, b;
    const QString aLock = alertwell::InstanceLockPath(a.path() + QStringLiteral("/missing"));
    const QString bLock = alertwell::InstanceLockPath(b.path() + QStringLiteral("/missing"));
    QVERIFY(!aLock.startsWith(a.path()));
    QVERIFY(aLock != bLock);  // one lock per folder
    QCOMPARE(alertwell::InstanceLockPath(a.path() + QStringLiteral("/missing")), aLock);
    QCOMPARE(alertwell::InstanceLockPath(a.path()), a.path() + QStringLiteral("/Alertwell.lock"));
  }

  void closeAsksAboutChangesAndCancelKeepsTheWindow() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QTest::keyClicks(h.text("txtMessage"), "Hello");

    h.messages.Script({alertwell::IdCancel});
    QVERIFY(!h.Close());
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text,
             std::string("The template \"Untitled\" is changed. Do you want to save it now?"));
    QCOMPARE(h.messages.boxes[0].style, 35);
    QCOMPARE(h.ReadIni(), QByteArray("<missing>"));  // nothing written
    QCOMPARE(h.text("txtMessage")->text(), QStringLiteral("Hello"));

    h.messages.Script({alertwell::IdNo});
    QVERIFY(h.Close());
    QVERIFY(Contains(h.ReadIni(), "TemplateCount=0"));
  }

  // Ctrl+Q goes the way of the close button, from any control.
  void ctrlQClosesAsTheCloseButtonDoes() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    QTest::keyClicks(h.text("txtMessage"), "Hello");
    h.messages.Script({alertwell::IdCancel});
    QTest::keyClick(h.text("txtMessage"), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.messages.boxes[0].text,
             std::string("The template \"Untitled\" is changed. Do you want to save it now?"));
    h.messages.Script({alertwell::IdNo});
    QTest::keyClick(h.templates(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!h.window->isVisible());
    QVERIFY(Contains(h.ReadIni(), "TemplateCount=0"));
  }

  void f1OpensTheManualAtTheMainWindow() {
    MainWindowHarness h;
    QTemporaryDir shipped;
    QVERIFY(MainWindowHarness::Write(shipped.filePath("manual.html"), "<html></html>"));
    h.ctx.dataDir = shipped.path().toStdString();
    QVERIFY(h.Start());
    std::vector<QUrl> opened;
    h.window->setUrlOpener([&](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    QTest::keyClick(h.text("txtCaption"), Qt::Key_F1);
    QCOMPARE(opened.size(), std::size_t{1});
    QCOMPARE(opened[0].toLocalFile(), shipped.filePath("manual.html"));
    QCOMPARE(opened[0].fragment(), QStringLiteral("main"));
    QVERIFY(h.messages.boxes.empty());
    QVERIFY(h.window->isVisible());
  }

  void closeWithYesSavesTheTemplateIntoTheFile() {
    MainWindowHarness h;
    QVERIFY(h.Start());
    h.TypeName(QStringLiteral("Greeting"));
    QTest::keyClicks(h.text("txtMessage"), "Hello");
    h.ClickPicture("butIcon3");
    h.messages.Script({alertwell::IdYes});
    QVERIFY(h.Close());
    const QByteArray ini = h.ReadIni();
    QVERIFY(Contains(ini, "TemplateCount=1"));
    QVERIFY2(Contains(ini, "Template000=Greeting||Hello|3|0|0|0"), ini.constData());
  }

  // Save, Save As and Delete reach the file at once; the backup keeps the
  // file as start-up found it through the whole run, the close included.
  void templateCommandsWriteAtOnceAndTheBackupKeepsTheStartState() {
    MainWindowHarness h;
    const QByteArray start = QByteArray(kTwoTemplates).replace("BigLayout=0", "BigLayout=1");
    QVERIFY(h.WriteIni(start));
    QVERIFY(h.Start());
    QVERIFY(h.ReadIni() == start && h.Read(h.backupPath()) == "<missing>");

    h.TypeName(QStringLiteral("Greeting"));
    QTest::keyClicks(h.text("txtMessage"), "Hello");
    h.Click("butSave");
    QVERIFY2(Contains(h.ReadIni(), "=Greeting||Hello|"), h.ReadIni().constData());
    QVERIFY(Contains(h.ReadIni(), "TemplateCount=3"));
    QCOMPARE(h.Read(h.backupPath()), start);

    h.TypeName(QStringLiteral("Copy"));
    h.Click("butSaveAs");
    QVERIFY(Contains(h.ReadIni(), "TemplateCount=4"));

    QVERIFY(h.Pick(QStringLiteral("quit")));
    h.messages.Script({alertwell::IdYes});
    h.Click("butDelete");
    QVERIFY(!Contains(h.ReadIni(), "Really quit?"));
    QVERIFY(Contains(h.ReadIni(), "TemplateCount=3"));
    QCOMPARE(h.Read(h.backupPath()), start);

    QVERIFY(h.Close());
    QVERIFY(Contains(h.ReadIni(), "=Greeting||Hello|"));
    QCOMPARE(h.Read(h.backupPath()), start);
  }

  // A logout saves like a close; the question about a changed design comes
  // only when the session grants it, and its Cancel cancels the logout.
  void aSessionEndSavesLikeAClose() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(QByteArray(kTwoTemplates).replace("BigLayout=0", "BigLayout=1")));
    QVERIFY(h.Start());
    h.window->move(Px(4500), Px(1500));
    const auto noAsking = [] { return false; };
    QVERIFY(h.window->SaveForSessionEnd(noAsking));
    QVERIFY(h.messages.boxes.empty());
    QVERIFY2(Contains(h.ReadIni(), "WindowX=4500"), h.ReadIni().constData());
    QVERIFY(Contains(h.ReadIni(), "TemplateCount=2"));

    // A changed design without leave to ask is given up, and the close that
    // ends the session asks nothing.
    QTest::keyClicks(h.text("txtMessage"), "unsaved");
    QVERIFY(h.window->SaveForSessionEnd(noAsking));
    QVERIFY(h.messages.boxes.empty());
    QVERIFY(!Contains(h.ReadIni(), "unsaved"));

    // With leave to ask: Cancel cancels the logout and writes nothing.
    const QByteArray before = h.ReadIni();
    QTest::keyClicks(h.text("txtMessage"), " more");
    int asked = 0;
    const auto asking = [&asked] { return ++asked > 0; };
    h.messages.Script({alertwell::IdCancel});
    QVERIFY(!h.window->SaveForSessionEnd(asking));
    QCOMPARE(asked, 1);
    QCOMPARE(h.messages.boxes.size(), std::size_t{1});
    QCOMPARE(h.ReadIni(), before);

    // Yes saves the design under its name.
    h.TypeName(QStringLiteral("Kept"));
    h.messages.Script({alertwell::IdYes});
    QVERIFY(h.window->SaveForSessionEnd(asking));
    QVERIFY2(Contains(h.ReadIni(), "=Kept||unsaved more|"), h.ReadIni().constData());
    QVERIFY(h.Close());
    QCOMPARE(h.messages.boxes.size(), std::size_t{2});
  }

  void aMovedWindowStoresItsNewPosition() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nWindowX=1000\nWindowY=1000\n"));
    QVERIFY(h.Start());
    h.window->move(Px(3000), Px(1500));
    QVERIFY(h.Close());
    const QByteArray ini = h.ReadIni();
    QVERIFY2(Contains(ini, "WindowX=3000"), ini.constData());
    QVERIFY2(Contains(ini, "WindowY=1500"), ini.constData());
  }

  void closingMinimizedKeepsTheStoredPosition() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni("[Settings 32]\nWindowX=2000\nWindowY=3000\n"));
    QVERIFY(h.Start());
    h.window->move(10, 10);
    h.window->showMinimized();
    QVERIFY(h.window->isMinimized());
    QVERIFY(h.Close());
    const QByteArray ini = h.ReadIni();
    QVERIFY(Contains(ini, "WindowX=2000"));
    QVERIFY(Contains(ini, "WindowY=3000"));
    QVERIFY(Contains(ini, "BigLayout=1"));
  }

#ifdef ALERTWELL_PROGRAM
  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // expected in stdout
    QTest::addColumn<QString>("err");  // expected in stderr
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "unknown option '--bogus'";
    QTest::newRow("stray argument") << QStringList{"file.txt"} << 2 << "" << "file.txt";
    QTest::newRow("dir without its value") << QStringList{"--dir"} << 2 << "" << "--dir";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "alertwell 1." << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--generate NAME" << "";
    // The program picks the X display itself; Qt's options are not let through.
    QTest::newRow("Qt's platform option") << QStringList{"-platform", "wayland"} << 2 << ""
                                          << "unknown option '-platform'";
    QTest::newRow("generate") << QStringList{"--generate", "QUIT"} << 0 << "Really quit?" << "";
    QTest::newRow("generate an unknown name") << QStringList{"--generate", "nothing"} << 2 << "" << "";
    QTest::newRow("-- ends the options")
        << QStringList{"--generate", "QUIT", "--"} << 0 << "Really quit?"
        << "";
    QTest::newRow("no option after --") << QStringList{"--", "--version"} << 2 << ""
                                        << "unexpected argument '--version'";
  }
  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTwoTemplates));
    QProcess program;
    // --generate needs no display: with none to be had, a window would abort.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ALERTWELL_PROGRAM), QStringList{"--dir", h.folder} + arguments);
    QVERIFY(program.waitForFinished(20000));
    const QString stdoutText = QString::fromUtf8(program.readAllStandardOutput());
    const QString stderrText = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == status, qPrintable(stdoutText + stderrText));
    QVERIFY2(stdoutText.contains(out), qPrintable(stdoutText));
    QVERIFY2(stderrText.contains(err), qPrintable(stderrText));
    QCOMPARE(h.ReadIni(), kTwoTemplates);  // none of these writes anything
  }

  void aFailedPrintIsAFailure_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("help") << "--help";
    QTest::newRow("version") << "--version";
  }
  void aFailedPrintIsAFailure() {
    QFETCH(QString, option);
    QProcess program;
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(ALERTWELL_PROGRAM), QStringList{option});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(QString::fromUtf8(std::strerror(ENOSPC))), qPrintable(err));
  }

  // Qt alone would abort (status 134) and advise reinstalling the program.
  void withoutADisplayTheWindowSaysWhatItNeeds_data() {
    QTest::addColumn<QStringList>("environment");  // NAME=VALUE; the rest of the display's unset
    QTest::addColumn<QString>("reason");
    QTest::newRow("no DISPLAY") << QStringList{} << "(DISPLAY is not set)";
    QTest::newRow("no X server there") << QStringList{"DISPLAY=:12345", "QT_QPA_PLATFORM=xcb"}
                                       << "no X server answers at DISPLAY=:12345";
    QTest::newRow("xcb with arguments")
        << QStringList{"QT_QPA_PLATFORM=xcb:nograb;xcb"} << "(DISPLAY is not set)";
    QTest::newRow("a Wayland session without Wayland")
        << QStringList{"XDG_SESSION_TYPE=wayland"} << "Qt could not start its platform plugin";
    // Qt itself finds out: its fatal message becomes ours.
    QTest::newRow("Wayland display that does not answer")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=alertwell-none"}
        << "Qt could not start its platform plugin \"wayland\"";
  }
  void withoutADisplayTheWindowSaysWhatItNeeds() {
#ifdef _WIN32
    QSKIP("Windows always has its display: these are X11's and Wayland's cases");
#endif
    QFETCH(QStringList, environment);
    QFETCH(QString, reason);
    MainWindowHarness h;
    QVERIFY(h.WriteIni(kTwoTemplates));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
      env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), h.folder);
    for (const QString& pair : environment)
      env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ALERTWELL_PROGRAM), QStringList{"--dir", h.folder});
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 1, qPrintable(err));
    QVERIFY2(err.contains("the window needs a display, and none could be opened"), qPrintable(err));
    QVERIFY2(err.contains(reason), qPrintable(err));
    QVERIFY2(err.contains("alertwell --generate NAME needs no display"), qPrintable(err));
    QVERIFY2(!err.contains("Reinstalling"), qPrintable(err));
    QCOMPARE(h.ReadIni(), kTwoTemplates);
  }

  // An installed program keeps its settings in the configuration folder,
  // whatever prefix it was installed to; a lone copy keeps them beside itself.
  void theSettingsFolderOfACopyOfTheProgram_data() {
    QTest::addColumn<QString>("binary");        // where the copy goes, under a fresh home
    QTest::addColumn<bool>("shippedFiles");     // with ../share/alertwell beside its folder
    QTest::addColumn<bool>("earlierSettings");  // an Alertwell.ini beside it already
    QTest::addColumn<QString>("settings");      // where it looks for Alertwell.ini
    QTest::newRow("installed for one user")
        << ".local/bin/alertwell" << true << false << ".config/alertwell/Alertwell.ini";
    QTest::newRow("installed under /opt")
        << "opt/alertwell/bin/alertwell" << true << false << ".config/alertwell/Alertwell.ini";
    // The templates an earlier version kept there stay in view.
    QTest::newRow("installed, settings of an earlier version beside it")
        << ".local/bin/alertwell" << true << true << ".local/bin/Alertwell.ini";
    QTest::newRow("portable copy")
        << "tools/bin/alertwell" << false << false << "tools/bin/Alertwell.ini";
  }
  void theSettingsFolderOfACopyOfTheProgram() {
#ifdef _WIN32
    QSKIP("a prefix's bin and share folders are Linux's layout; Windows keeps one folder");
#endif
    QFETCH(QString, binary);
    QFETCH(bool, shippedFiles);
    QFETCH(bool, earlierSettings);
    QFETCH(QString, settings);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString exe = home.filePath(binary);
    const QFileInfo exeInfo(exe);
    QVERIFY(QDir().mkpath(exeInfo.path()));
    if (shippedFiles) QVERIFY(QDir().mkpath(exeInfo.path() + "/../share/alertwell"));
    if (earlierSettings) {
      QVERIFY(MainWindowHarness::Write(exeInfo.path() + "/Alertwell.ini", kTwoTemplates));
    }
    QVERIFY(QFile::copy(QStringLiteral(ALERTWELL_PROGRAM), exe));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    QProcess program;
    program.setProcessEnvironment(env);
    // The name is in no file: the message names the file it looked in.
    program.start(exe, QStringList{"--generate", "nothing"});
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), 2);
    const QString named = " in " + home.filePath(settings);
    QVERIFY2(err.contains(named + ".") || err.contains(named + " ("), qPrintable(err));
  }
#endif
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
