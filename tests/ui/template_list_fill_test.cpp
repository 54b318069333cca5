// The template list filled in one go at start-up must come out exactly as
// adding the entries one by one would: same order, equal names in file
// order, and the same slots behind them.
#include <QTest>

#include "MainWindowHarness.h"

using alertwell::testing::MainWindowHarness;

namespace {

// Names that sort by more than their first letter: case, numbers as text,
// accents, equal names in several spellings, a sign between the capitals and
// the small letters, and a character beyond 16 bits against one just below
// (their order differs between code points and UTF-16 units).
const QStringList kNames = {
    "Template 10", "template 2", "Zeta",  "beta",    "Beta",  "BETA",   "Template 1", "émile",
    "Emile",       "alpha",      "beta",  "zeta",    "Ärger", "_draft", "Template 2",
    QString::fromUtf8("\xF0\x9D\x92\x9Clpha"), QString::fromUtf8("\xEF\xAC\x81le"),
};

// Names alike in their first word and more, told apart only beyond it, one
// the start of another.
const QStringList kAlikeNames = {
    "Report 10",   "Report 2",     "Report",       "report 1",     "Report 100000",
    "Report 10000a", "Report 10000A", "Report 1",   "Report 100001", "REPORT 2",
};

QByteArray IniWith(const QStringList& names) {
  QByteArray ini = "[Settings 32]\nAlwaysOnTop=0\n[Templates]\nTemplateCount=" +
                   QByteArray::number(names.size()) + "\n";
  for (int i = 0; i < names.size(); ++i) {
    ini += "Template" + QByteArray::number(i).rightJustified(3, '0') + "=" + names[i].toUtf8() +
           "|cap|msg|0|0|0|0\n";
  }
  return ini;
}

}  // namespace

class TemplateListFillTest : public QObject {
  Q_OBJECT

 private slots:
  void loadedListMatchesEntriesAddedOneByOne_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("readEarly");  // sorted by start-up's own thread
    QTest::addColumn<QStringList>("names");
    for (bool early : {false, true}) {
      const char* how = early ? " read at start-up" : " read by Load";
      QTest::addRow("C%s", how) << "C" << early << kNames;
      QTest::addRow("C, names alike%s", how) << "C" << early << kAlikeNames;
      QTest::addRow("German%s", how) << "de_DE" << early << kNames;
      QTest::addRow("Swedish%s", how) << "sv_SE" << early << kNames;  // Ä after Z
    }
  }

  void loadedListMatchesEntriesAddedOneByOne() {
    QFETCH(QString, locale);
    QFETCH(bool, readEarly);
    QFETCH(QStringList, names);
    QLocale::setDefault(QLocale(locale));
    MainWindowHarness loaded;
    QVERIFY(loaded.WriteIni(IniWith(names)));
    QVERIFY(loaded.Start(readEarly));

    MainWindowHarness added;
    QVERIFY(added.WriteIni(IniWith({})));
    QVERIFY(added.Start());
    for (int slot = 0; slot < names.size(); ++slot) {
      added.window->templateList().AddEntry(names[slot].toStdString(), slot);
    }

    QCOMPARE(loaded.Entries(), added.Entries());
    for (int i = 0; i < names.size(); ++i) {
      QCOMPARE(loaded.window->templateList().SlotAt(i), added.window->templateList().SlotAt(i));
    }
    // Equal names keep the order of the file.
    const QStringList entries = loaded.Entries();
    const auto inFileOrder = [&entries, &names](const char* first, const char* second) {
      return !names.contains(first) || entries.indexOf(first) < entries.indexOf(second);
    };
    QVERIFY(inFileOrder("beta", "Beta"));
    QVERIFY(inFileOrder("Beta", "BETA"));
    QVERIFY(inFileOrder("Report 2", "REPORT 2"));
    QVERIFY(inFileOrder("Report 10000a", "Report 10000A"));

    // Loading selects nothing and leaves the edit field as it was.
    QCOMPARE(loaded.window->templateList().SelectedPosition(), -1);
    QCOMPARE(loaded.templates()->currentText(), added.templates()->currentText());
    QLocale::setDefault(QLocale::c());
  }

  void anOrderMadeForAnotherLocaleIsMadeAgain() {
    // Start-up sorted for Swedish; the window sorts for German.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    MainWindowHarness loaded;
    QVERIFY(loaded.WriteIni(IniWith(kNames)));
    const QLocale swedish(QStringLiteral("sv_SE"));
    QVERIFY(loaded.Start(
        std::make_unique<alertwell::StartupRead>(loaded.folder.toStdString(), swedish)));
    MainWindowHarness german;
    QVERIFY(german.WriteIni(IniWith(kNames)));
    QVERIFY(german.Start());
    QCOMPARE(loaded.Entries(), german.Entries());
    const QStringList entries = loaded.Entries();
    QVERIFY(entries.indexOf(QStringLiteral("Ärger")) < entries.indexOf(QStringLiteral("beta")));
    QLocale::setDefault(QLocale::c());
  }

  void entriesAddedAfterLoadingSortIntoTheFilledList() {
    MainWindowHarness h;
    QVERIFY(h.WriteIni(IniWith(kNames)));
    QVERIFY(h.Start());
    h.window->templateList().AddEntry("Beta", 99);
    h.window->templateList().AddEntry("aardvark", 100);
    const int aardvark = h.templates()->findText("aardvark");
    QCOMPARE(h.Entries().at(aardvark + 1), QStringLiteral("alpha"));
    // Behind every equal name already there: the file's second "beta" is
    // slot 10, the last of them.
    QCOMPARE(h.window->templateList().SlotAt(h.templates()->findData(10) + 1), 99);
    h.window->templateList().RemoveEntryAt(aardvark);
    QCOMPARE(h.window->templateList().Count(), kNames.size() + 1);
    QCOMPARE(h.templates()->findText("aardvark"), -1);
  }
};

QTEST_MAIN(TemplateListFillTest)
#include "template_list_fill_test.moc"
