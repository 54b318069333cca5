#include "ui/TemplateListOrder.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>

#include "platform/CollatorSortKeys.h"

namespace alertwell {

namespace {

// The C locale's key of each name, end to end in one block: the UTF-16
// units its case-insensitive comparison looks at, each folded as it folds
// it (a pair of surrogates as the character they make), stored high byte
// first, so that comparing the bytes compares the units.
struct FoldedKeys {
  std::string bytes;
  std::vector<std::uint32_t> start;  // name i is bytes [start[i], start[i + 1])

  std::string_view Key(std::size_t i) const {
    return std::string_view(bytes).substr(start[i], start[i + 1] - start[i]);
  }
};

FoldedKeys FoldKeys(const TemplateListNames& names) {
  FoldedKeys keys;
  std::size_t units = 0;
  for (std::size_t i = 0; i < names.size(); ++i) units += static_cast<std::size_t>(names.at(i).size());
  keys.bytes.resize(2 * units);
  keys.start.reserve(names.size() + 1);
  char* out = keys.bytes.data();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const QStringView name = names.at(i);
    keys.start.push_back(static_cast<std::uint32_t>(out - keys.bytes.data()));
    char16_t last = 0;
    for (const QChar qc : name) {
      const char16_t unit = qc.unicode();
      char16_t key = unit;
      if (unit < 0x80) {
        if (unit >= u'A' && unit <= u'Z') key = unit + (u'a' - u'A');
      } else {
        char32_t code = unit;
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last)) {
          code = QChar::surrogateToUcs4(last, unit);
        }
        const char32_t folded = QChar::toCaseFolded(code);
        key = QChar::requiresSurrogates(folded) ? QChar::lowSurrogate(folded)
                                                : static_cast<char16_t>(folded);
      }
      last = unit;
      *out++ = static_cast<char>(key >> 8);
      *out++ = static_cast<char>(key & 0xFF);
    }
  }
  keys.start.push_back(static_cast<std::uint32_t>(out - keys.bytes.data()));
  return keys;
}

}  // namespace

QCollator TemplateListCollator(const QLocale& locale) {
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

std::vector<std::size_t> TemplateListOrder(const QCollator& collator,
                                           const TemplateListNames& names) {
  std::vector<std::size_t> order(names.size());
  // Sort keys make the comparisons cheap. The C locale's collator compares
  // UTF-16 units after simple case folding, which its own keys ignore: there
  // the keys are the folded units.
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (collator.locale().language() == QLocale::C) {
    const FoldedKeys folded = FoldKeys(names);
    std::stable_sort(order.begin(), order.end(), [&folded](std::size_t a, std::size_t b) {
      return folded.Key(a) < folded.Key(b);
    });
    return order;
  }
  if (!CollatorSortKeysMatchCompare()) {
    std::stable_sort(order.begin(), order.end(), [&collator, &names](std::size_t a, std::size_t b) {
      return collator.compare(names.at(a), names.at(b)) < 0;
    });
    return order;
  }
  std::vector<QCollatorSortKey> keys;
  keys.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const QStringView name = names.at(i);
    keys.push_back(collator.sortKey(QString::fromRawData(name.data(), name.size())));
  }
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
  return order;
}

}  // namespace alertwell
