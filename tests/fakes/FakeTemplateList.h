#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/TemplateRecord.h"
#include "model/TemplateStore.h"

namespace alertwell::testing {

// The sorted template list with its edit field. Entries sort without regard
// to case (ties keep their order of adding). Selecting an entry puts its name
// into the edit field and then runs onSelect, which a test wires to
// TemplateStore::SelectTemplate as the window wires its selection event.
// Type() stands for the user typing: the selection is lost.
class FakeTemplateList : public TemplateList {
 public:
  struct Entry {
    std::string name;
    int slot;
  };

  std::string EditText() const override { return editText; }
  void SetEditText(const std::string& text) override {
    editText = text;
    selected = -1;
  }
  int Count() const override { return static_cast<int>(entries.size()); }
  void AddEntry(std::string_view name, int slot) override {
    const std::string key = LowerCase(name);
    const auto at = std::upper_bound(entries.begin(), entries.end(), key,
                                     [](const std::string& k, const Entry& e) {
                                       return k < LowerCase(e.name);
                                     });
    const int position = static_cast<int>(at - entries.begin());
    entries.insert(at, Entry{std::string(name), slot});
    if (selected >= position) ++selected;
  }
  void RemoveEntryAt(int position) override {
    if (position < 0 || position >= Count()) return;
    entries.erase(entries.begin() + position);
    if (selected == position) {
      selected = -1;
    } else if (selected > position) {
      --selected;
    }
  }
  int SlotAt(int position) const override {
    if (position < 0 || position >= Count()) return -1;
    return entries[static_cast<std::size_t>(position)].slot;
  }
  int SelectedPosition() const override { return selected; }
  bool SelectPosition(int position) override {
    if (position < 0 || position >= Count()) return false;
    selected = position;
    editText = entries[static_cast<std::size_t>(position)].name;
    if (onSelect) onSelect();
    return true;
  }
  void Clear() override {
    entries.clear();
    selected = -1;
  }

  void Type(const std::string& text) { SetEditText(text); }
  // Selects the first entry showing `name`; false when there is none.
  bool Choose(const std::string& name) {
    for (int p = 0; p < Count(); ++p) {
      if (entries[static_cast<std::size_t>(p)].name == name) return SelectPosition(p);
    }
    return false;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Entry& e : entries) names.push_back(e.name);
    return names;
  }

  std::vector<Entry> entries;
  std::string editText;
  int selected = -1;
  std::function<void()> onSelect;
};

}  // namespace alertwell::testing
