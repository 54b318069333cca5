#include "ui/TemplateListOrder.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>
#include <string>

namespace alertwell {

namespace {

// The units the C locale compares: each folded as Qt's case-insensitive
// comparison folds it, a pair of surrogates as the character they make.
std::u16string FoldedUnits(const QString& name) {
  std::u16string units;
  units.reserve(static_cast<std::size_t>(name.size()));
  char16_t last = 0;
  for (const QChar qc : name) {
    const char16_t unit = qc.unicode();
    char32_t code = unit;
    if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last)) {
      code = QChar::surrogateToUcs4(last, unit);
    }
    last = unit;
    const char32_t folded = QChar::toCaseFolded(code);
    units.push_back(QChar::requiresSurrogates(folded) ? QChar::lowSurrogate(folded)
                                                      : static_cast<char16_t>(folded));
  }
  return units;
}

}  // namespace

QCollator TemplateListCollator(const QLocale& locale) {
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

std::vector<std::size_t> TemplateListOrder(const QCollator& collator,
                                           const std::vector<QString>& names) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sort keys make the comparisons cheap. The C locale's collator compares
  // UTF-16 units after simple case folding, which its own keys ignore: there
  // the keys are the folded units.
  if (collator.locale().language() == QLocale::C) {
    std::vector<std::u16string> folded(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) folded[i] = FoldedUnits(names[i]);
    std::stable_sort(order.begin(), order.end(),
                     [&folded](std::size_t a, std::size_t b) { return folded[a] < folded[b]; });
    return order;
  }
  std::vector<QCollatorSortKey> keys;
  keys.reserve(names.size());
  for (const QString& name : names) keys.push_back(collator.sortKey(name));
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
  return order;
}

}  // namespace alertwell
