#pragma once
// The real main window over a temporary settings folder, with scripted
// message boxes and a fake platform: no test waits for a real box or needs
// a window manager.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeDelivery.h"
#include "FakeMessageService.h"
#include "platform/PlatformServices.h"
#include "ui/AppContext.h"
#include "ui/MainWindow.h"
#include "ui/PictureButton.h"
#include "ui/StartupRead.h"

namespace alertwell::testing {

class MainWindowHarness {
 public:
  MainWindowHarness() : MainWindowHarness(QString()) {}
  // `dir` shares a settings folder with another harness; empty for a fresh one.
  explicit MainWindowHarness(const QString& dir) {
    // In the system's own spelling, as the program names its folder.
    folder = QDir::toNativeSeparators(dir.isEmpty() ? temp.path() : dir);
    // vb.ini is looked for in the Wine prefix: keep the user's own out.
    qputenv("WINEPREFIX", QDir(folder).filePath(QStringLiteral("wine")).toUtf8());
    platform.windows = std::make_unique<FakeWindowSystem>();
    platform.keys = std::make_unique<FakeKeystrokeSender>();
    platform.watch = std::make_unique<FakeDesktopWatch>();
    platform.sound = std::make_unique<FakeSoundPlayer>();
    platform.setTopmost = [this](WindowHandle handle, bool on) {
      topmost.emplace_back(handle, on);
      topmostWhileShown.push_back(window && window->isVisible());
      return topmostWorks;
    };
    ctx.programDir = folder.toStdString();
    ctx.messages = &messages;
    ctx.clipboard = &clipboard;
    ctx.platform = &platform;
  }

  ~MainWindowHarness() {
    if (window && window->isVisible()) {
      // Leave without the close question and without writing.
      window->hide();
    }
  }

  QString path(const QString& name) const {
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
  }
  QString iniPath() const { return path(QStringLiteral("Alertwell.ini")); }
  QString backupPath() const { return path(QStringLiteral("Alertwell.bak")); }

  // Helpers report a failure to the caller, whose QVERIFY ends the test.
  [[nodiscard]] static bool Write(const QString& file, const QByteArray& content) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      qWarning("cannot write %s", qPrintable(file));
      return false;
    }
    return f.write(content) == content.size();
  }
  static QByteArray Read(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
  }
  [[nodiscard]] bool WriteIni(const QByteArray& content) { return Write(iniPath(), content); }
  QByteArray ReadIni() const { return Read(iniPath()); }

  // Builds the window and runs its start-up.
  // With `readEarly` as the program starts: the lock taken and the file read
  // while the window is being built.
  bool Start(bool readEarly = false) {
    if (!readEarly) return Start(nullptr);
    return Start(std::make_unique<StartupRead>(folder.toStdString(), QLocale()));
  }
  bool Start(std::unique_ptr<StartupRead> early) {
    window = std::make_unique<MainWindow>(ctx);
    if (!window->Load(std::move(early))) return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  }

  // Closes the window as the user does; true when it closed.
  bool Close() {
    window->close();
    return !window->isVisible();
  }

  template <typename T>
  T* find(const char* name) const {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qWarning("no control %s", name);
    return widget;
  }
  PictureButton* picture(const char* name) const { return find<PictureButton>(name); }
  QPushButton* button(const char* name) const { return find<QPushButton>(name); }
  QLineEdit* text(const char* name) const { return find<QLineEdit>(name); }
  QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
  QComboBox* templates() const { return combo("cmbTemplate"); }

  // The texts of the template list, in list order.
  QStringList Entries() const {
    QStringList names;
    for (int i = 0; i < templates()->count(); ++i) names << templates()->itemText(i);
    return names;
  }
  // Picks an entry with the mouse-and-keyboard path of the list.
  [[nodiscard]] bool Pick(const QString& name) {
    const int position = templates()->findText(name, Qt::MatchExactly);
    if (position < 0) {
      qWarning("no entry %s", qPrintable(name));
      return false;
    }
    templates()->setCurrentIndex(position);
    emit templates()->activated(position);
    return true;
  }
  void TypeName(const QString& name) {
    QLineEdit* edit = templates()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, name);
  }
  void Click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
  void ClickPicture(const char* name) { QTest::mouseClick(picture(name), Qt::LeftButton); }

  QTemporaryDir temp;
  QString folder;
  FakeMessageService messages;
  FakeClipboard clipboard;
  PlatformServices platform;
  std::vector<std::pair<WindowHandle, bool>> topmost;
  std::vector<bool> topmostWhileShown;  // for each request: was the window shown yet
  bool topmostWorks = true;
  AppContext ctx;
  std::unique_ptr<MainWindow> window;
};

}  // namespace alertwell::testing
