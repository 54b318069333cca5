#include "ui/TemplateListNames.h"

#include <QString>
#include <functional>
#include <limits>
#include <stdexcept>

namespace alertwell {

namespace {

constexpr std::size_t kMaxUnits = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void TemplateListNames::Reserve(std::size_t count, std::size_t units) {
  spans_.reserve(count);
  units_.reserve(units);
}

TemplateListNames::Span TemplateListNames::Store(QStringView name) {
  // A name taken from this block would move with it as the block grows.
  const char16_t* text = reinterpret_cast<const char16_t*>(name.utf16());
  const std::less<const char16_t*> before;
  if (!units_.empty() && !before(text, units_.data()) &&
      before(text, units_.data() + units_.size())) {
    const QString copy = name.toString();
    return Store(copy);
  }
  const Span span = Room(static_cast<std::size_t>(name.size()));
  units_.insert(units_.end(), text, text + span.size);
  return span;
}

TemplateListNames::Span TemplateListNames::Room(std::size_t size) {
  if (units_.size() + size > kMaxUnits) Pack();
  if (units_.size() + size > kMaxUnits) throw std::length_error("template list names too long");
  return Span{static_cast<std::uint32_t>(units_.size()), static_cast<std::uint32_t>(size)};
}

void TemplateListNames::Forget(std::size_t units) {
  unused_ += units;
  if (unused_ > 4096 && unused_ > units_.size() / 2) Pack();
}

void TemplateListNames::Append(QStringView name) { spans_.push_back(Store(name)); }

void TemplateListNames::AppendUtf8(std::string_view name) {
  // Most names are ASCII, each byte a unit; any other is decoded as
  // QString::fromUtf8 decodes it.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      Append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
      return;
    }
  }
  const Span span = Room(name.size());
  units_.insert(units_.end(), name.begin(), name.end());
  spans_.push_back(span);
}

void TemplateListNames::Insert(std::size_t i, QStringView name) {
  const Span span = Store(name);
  spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(i), span);
}

void TemplateListNames::InsertEmpty(std::size_t i, std::size_t count) {
  spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(i), count, Span{});
}

void TemplateListNames::Replace(std::size_t i, QStringView name) {
  const Span span = Store(name);
  const std::size_t old = spans_[i].size;
  spans_[i] = span;
  Forget(old);
}

void TemplateListNames::Erase(std::size_t first, std::size_t count) {
  const auto from = spans_.begin() + static_cast<std::ptrdiff_t>(first);
  std::size_t freed = 0;
  for (auto it = from; it != from + static_cast<std::ptrdiff_t>(count); ++it) freed += it->size;
  spans_.erase(from, from + static_cast<std::ptrdiff_t>(count));
  Forget(freed);
}

void TemplateListNames::Reorder(const std::vector<std::size_t>& positions) {
  std::vector<Span> spans;
  spans.reserve(positions.size());
  for (std::size_t position : positions) spans.push_back(spans_[position]);
  spans_ = std::move(spans);
}

void TemplateListNames::Pack() {
  std::vector<char16_t> units;
  units.reserve(units_.size() - unused_);
  for (Span& span : spans_) {
    const auto start = static_cast<std::uint32_t>(units.size());
    units.insert(units.end(), units_.begin() + span.start, units_.begin() + span.start + span.size);
    span.start = start;
  }
  units_ = std::move(units);
  unused_ = 0;
}

}  // namespace alertwell
