// The list's names in one block must read back as a list of separate
// strings would, through every kind of change and every repacking.
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include "ui/TemplateListNames.h"

using alertwell::TemplateListNames;

namespace {

QStringList Read(const TemplateListNames& names) {
  QStringList out;
  for (std::size_t i = 0; i < names.size(); ++i) out << names.at(i).toString();
  return out;
}

}  // namespace

class TemplateListNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void changesReadBackAsSeparateStringsWould() {
    // Enough changes of long names that the block is packed many times.
    QRandomGenerator random(7);
    TemplateListNames names;
    QStringList expected;
    for (int step = 0; step < 4000; ++step) {
      const QString name = QString(random.bounded(1, 200), QChar(u'a' + step % 26)) +
                           QString::number(step);
      const auto at = static_cast<std::size_t>(random.bounded(expected.size() + 1));
      switch (expected.isEmpty() ? 0 : random.bounded(5)) {
        case 0:
          names.Insert(at, name);
          expected.insert(static_cast<qsizetype>(at), name);
          break;
        case 1:
          names.Append(name);
          expected.append(name);
          break;
        case 2: {
          const auto row = at % static_cast<std::size_t>(expected.size());
          names.Replace(row, name);
          expected[static_cast<qsizetype>(row)] = name;
          break;
        }
        case 3: {
          // A name set from the block itself, as a view that growing it moves.
          const auto from = at % static_cast<std::size_t>(expected.size());
          names.Insert(0, names.at(from));
          expected.prepend(expected[static_cast<qsizetype>(from)]);
          break;
        }
        case 4: {
          const auto row = at % static_cast<std::size_t>(expected.size());
          const auto count = std::min<std::size_t>(3, expected.size() - row);
          names.Erase(row, count);
          expected.remove(static_cast<qsizetype>(row), static_cast<qsizetype>(count));
          break;
        }
      }
      if (step % 500 == 0) QCOMPARE(Read(names), expected);
    }
    QCOMPARE(Read(names), expected);

    names.InsertEmpty(1, 2);
    expected.insert(1, QString());
    expected.insert(1, QString());
    QCOMPARE(Read(names), expected);
  }

  void utf8IsDecodedAsQtDecodesIt() {
    const QByteArray cases[] = {
        "plain", "", "\xC3\xA9mile", "\xF0\x9D\x92\x9Clpha", "\xEF\xBB\xBF" "bom first",
        "broken \xC3", "\xFF\xFE stray bytes",
    };
    TemplateListNames names;
    QStringList expected;
    for (const QByteArray& bytes : cases) {
      names.AppendUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      expected << QString::fromUtf8(bytes);
    }
    QCOMPARE(Read(names), expected);
  }

  void reorderingPutsEachNameWhereItIsAsked() {
    TemplateListNames names;
    for (const char* name : {"c", "a", "b"}) names.AppendUtf8(name);
    names.Reorder({1, 2, 0});
    QCOMPARE(Read(names), QStringList({"a", "b", "c"}));
    names.Replace(0, u"first");
    QCOMPARE(Read(names), QStringList({"first", "b", "c"}));
  }
};

QTEST_MAIN(TemplateListNamesTest)
#include "template_list_names_test.moc"
