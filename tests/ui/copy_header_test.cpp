#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <fstream>
#include <memory>

#include "FakeDelivery.h"
#include "FakeMessageService.h"
#include "TestFiles.h"
#include "model/IniFile.h"
#include "ui/AppContext.h"
#include "ui/CopyHeader.h"

using namespace alertwell;
using alertwell::testing::FakeClipboard;
using alertwell::testing::FakeMessageService;

namespace {
const auto& Write = alertwell::testing::WriteFile;
}  // namespace

class CopyHeaderTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> programDir_;
  std::unique_ptr<QTemporaryDir> dataDir_;
  FakeMessageService messages_;
  FakeClipboard clipboard_;
  AppContext ctx_;
  int sounds_ = 0;
  const QDateTime now_{QDate(2026, 3, 9), QTime(17, 5, 42)};

  // In the system's own spelling, as the program names its folder.
  std::string own() {
    return QDir::toNativeSeparators(programDir_->filePath("header.txt")).toStdString();
  }
  std::string LongDate() { return QLocale::system().toString(now_.date(), QLocale::LongFormat).toStdString(); }
  std::string ShortDate() { return QLocale::system().toString(now_.date(), QLocale::ShortFormat).toStdString(); }

 private slots:
  void init() {
    programDir_ = std::make_unique<QTemporaryDir>();
    dataDir_ = std::make_unique<QTemporaryDir>();
    messages_ = FakeMessageService();
    clipboard_ = FakeClipboard();
    clipboard_.text = "earlier";
    sounds_ = 0;
    ctx_ = AppContext();
    ctx_.programDir = QDir::toNativeSeparators(programDir_->path()).toStdString();
    ctx_.dataDir = dataDir_->path().toStdString();
    ctx_.messages = &messages_;
    ctx_.clipboard = &clipboard_;
    ctx_.playCopySound = [this] { ++sounds_; };
  }

  void expandsAndCopiesWithCrLf_data() {
    QTest::addColumn<int>("longDate");
    QTest::addColumn<int>("soundOnCopy");
    QTest::newRow("long date, sound") << 1 << 1;
    QTest::newRow("short date, no sound") << 0 << 0;
  }
  void expandsAndCopiesWithCrLf() {
    QFETCH(int, longDate);
    QFETCH(int, soundOnCopy);
    ctx_.settings.LongDate = static_cast<std::int16_t>(longDate);
    ctx_.settings.SoundOnCopy = static_cast<std::int16_t>(soundOnCopy);
    Write(own(), "' %DATE% %TIME%\n' %date% %TIME%%TIME%\r\n'");
    CopyHeader(ctx_, now_);
    const std::string date = longDate ? LongDate() : ShortDate();
    QCOMPARE(clipboard_.text, "' " + date + " 17:05\r\n' %date% 17:0517:05\r\n'");
    QCOMPARE(sounds_, soundOnCopy);
    QVERIFY(messages_.boxes.empty());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  void emptyTemplateCopiesEmptyText() {
    Write(own(), "");
    CopyHeader(ctx_, now_);
    QCOMPARE(clipboard_.text, std::string());
    QCOMPARE(sounds_, 1);
    QVERIFY(messages_.boxes.empty());
  }

  void programDirectoryCopyWinsOverTheShippedSample() {
    Write(ctx_.dataDir + "/header.txt", "shipped");
    CopyHeader(ctx_, now_);
    QCOMPARE(clipboard_.text, std::string("shipped"));
    Write(own(), "own \xE9t\xE9");  // Windows-1252
    CopyHeader(ctx_, now_);
    QCOMPARE(clipboard_.text, std::string("own \xC3\xA9t\xC3\xA9"));
  }

  void theShippedSampleUsesBothPlaceholders() {
    std::string sample;
    const QString path = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../data/header.txt");
    QVERIFY(ReadWholeFile(QDir::cleanPath(path).toStdString(), sample));
    QVERIFY(sample.find("%DATE%") != std::string::npos);
    QVERIFY(sample.find("%TIME%") != std::string::npos);
    for (std::size_t i = 0; i < sample.size(); ++i)
      if (sample[i] == '\n') QVERIFY2(i > 0 && sample[i - 1] == '\r', "line end without CR");
    Write(ctx_.dataDir + "/header.txt", sample);
    CopyHeader(ctx_, now_);
    QVERIFY(clipboard_.text.find("17:05") != std::string::npos);
    QVERIFY(clipboard_.text.find('%') == std::string::npos);
  }

  void missingHeaderIsReportedAndTheClipboardKept() {
    CopyHeader(ctx_, now_);
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text, "Cannot open header file " + own() + ".");
    QCOMPARE(messages_.boxes[0].style, 16);
    QCOMPARE(messages_.boxes[0].title, std::string("Alertwell"));
    QVERIFY(messages_.boxes[0].beepedBefore);
    QCOMPARE(clipboard_.text, std::string("earlier"));
    QCOMPARE(sounds_, 0);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  // Only a missing header.txt falls back to the shipped sample; one that is
  // there but cannot be read is reported under its own path.
  void unreadableHeaderIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a dangling link") << "link";
    QTest::newRow("no read permission") << "mode";
  }
  void unreadableHeaderIsReported() {
    QFETCH(QString, kind);
    Write(ctx_.dataDir + "/header.txt", "shipped");
    const QString path = QString::fromStdString(own());
    if (kind == "folder") QVERIFY(QDir().mkpath(path));
    if (kind == "link") {
#ifdef _WIN32
      QSKIP("Qt makes a shortcut file, not a symbolic link, on Windows");
#endif
      QVERIFY(QFile::link(path + ".gone", path));
    }
    if (kind == "mode") {
#ifdef _WIN32
      QSKIP("a file its owner cannot read is a POSIX permission");
#else
      if (::geteuid() == 0) QSKIP("root reads any file");
#endif
      Write(own(), "own");
      QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    CopyHeader(ctx_, now_);
    QCOMPARE(messages_.boxes.size(), 1u);
    QCOMPARE(messages_.boxes[0].text, "Cannot open header file " + own() + ".");
    QCOMPARE(clipboard_.text, std::string("earlier"));
  }
};

QTEST_MAIN(CopyHeaderTest)
#include "copy_header_test.moc"
