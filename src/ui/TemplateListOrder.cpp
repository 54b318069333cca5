#include "ui/TemplateListOrder.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <cstdint>
#include <cstring>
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

// How many bytes every key starts with alike, in whole units: names often
// share their first word ("Confirm ...", "Template 12").
std::size_t CommonKeyStart(const FoldedKeys& keys) {
  const std::size_t count = keys.start.size() - 1;
  if (count < 2) return 0;
  std::string_view common = keys.Key(0);
  for (std::size_t i = 1; i < count && !common.empty(); ++i) {
    const std::string_view key = keys.Key(i);
    if (key.substr(0, common.size()) == common) continue;  // the common case, at memcmp's pace
    const auto differ = std::mismatch(common.begin(), common.end(), key.begin(), key.end());
    common = common.substr(0, static_cast<std::size_t>(differ.first - common.begin()));
  }
  return common.size() & ~std::size_t{1};
}

// The first twelve key bytes behind the common start, as two numbers that
// compare as the bytes do (a shorter key is padded with zeros, which sorts
// it first as its end does; the full keys decide when the numbers tie), and
// the name's position: sixteen bytes, sorted side by side so that the
// comparisons stay in cache.
struct KeyHead {
  std::uint64_t head = 0;
  std::uint32_t more = 0;
  std::uint32_t position = 0;
};

std::vector<KeyHead> KeyHeads(const FoldedKeys& keys, std::size_t from) {
  const std::size_t count = keys.start.size() - 1;
  std::vector<KeyHead> heads(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view key = keys.Key(i).substr(from);
    unsigned char bytes[12] = {};
    std::memcpy(bytes, key.data(), std::min(key.size(), sizeof bytes));
    std::uint64_t head = 0;
    for (std::size_t b = 0; b < 8; ++b) head = head << 8 | bytes[b];
    std::uint32_t more = 0;
    for (std::size_t b = 8; b < 12; ++b) more = more << 8 | bytes[b];
    heads[i] = KeyHead{head, more, static_cast<std::uint32_t>(i)};
  }
  return heads;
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
  if (collator.locale().language() == QLocale::C) {
    const FoldedKeys folded = FoldKeys(names);
    std::vector<KeyHead> heads = KeyHeads(folded, CommonKeyStart(folded));
    // Equal keys in the order the names came: sorting by key and then by
    // position gives what a stable sort gives, with fewer moves.
    std::sort(heads.begin(), heads.end(), [&folded](const KeyHead& a, const KeyHead& b) {
      if (a.head != b.head) return a.head < b.head;
      if (a.more != b.more) return a.more < b.more;
      const int c = folded.Key(a.position).compare(folded.Key(b.position));
      return c != 0 ? c < 0 : a.position < b.position;
    });
    for (std::size_t i = 0; i < heads.size(); ++i) order[i] = heads[i].position;
    return order;
  }
  std::iota(order.begin(), order.end(), std::size_t{0});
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
