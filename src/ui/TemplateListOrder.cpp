#include "ui/TemplateListOrder.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>

namespace alertwell {

QCollator TemplateListCollator(const QLocale& locale) {
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

std::vector<std::size_t> TemplateListOrder(const QCollator& collator,
                                           const std::vector<QString>& names) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sort keys make the comparisons cheap, except for the C locale, whose keys
  // ignore the case insensitivity that its compare keeps.
  if (collator.locale().language() == QLocale::C) {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return collator.compare(names[a], names[b]) < 0;
    });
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
