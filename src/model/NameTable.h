#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/IniSyntax.h"

namespace alertwell::ini {

// Open-addressing map from a name to the index of the first entry of that
// name. The names themselves stay with the entries; `nameAt` fetches them.
class NameTable {
 public:
  static constexpr std::size_t kNone = SIZE_MAX;

  template <class NameAt>
  std::size_t Find(std::string_view name, std::uint64_t hash, const NameAt& nameAt) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.value == kNone) return kNone;
      if (slot.hash == hash && SameName(nameAt(slot.value), name)) return slot.value;
    }
  }

  // Only for a name that Find() did not find.
  void Insert(std::uint64_t hash, std::size_t value) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    Place(hash, value);
    ++used_;
  }

  void Clear() {
    slots_ = {};
    used_ = 0;
  }

  // Room for `count` names without growing.
  void Reserve(std::size_t count) {
    if (used_ != 0) return;
    std::size_t size = 16;
    while (count * 4 > size * 3) size *= 2;
    if (size > slots_.size()) slots_.assign(size, Slot{});
  }

  // Empties the table but keeps its room.
  void Reset() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t value = kNone;
  };

  void Place(std::uint64_t hash, std::size_t value) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (slots_[i].value != kNone) i = (i + 1) & mask;
    slots_[i] = Slot{hash, value};
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.value != kNone) Place(slot.hash, slot.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace alertwell::ini
