#pragma once
#include <QCollator>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TemplateStore.h"
#include "ui/TemplateListModel.h"

class QComboBox;

namespace alertwell {

// The main window's template list (an editable combo box) as the template
// store and commands see it: entries sorted by the locale's collator, equal
// names in the order they came, and a selection that holds only while the
// edit field shows the selected entry's name.
class WindowTemplateList : public TemplateList {
 public:
  // `selected` runs when an entry is selected (the store loads it);
  // `storedName` names a slot of the store, for a bulk load.
  WindowTemplateList(std::function<void()> selected,
                     std::function<std::string_view(int slot)> storedName);

  // The window builds the combo box after the store that holds this
  // adapter: it hands it over here, before the first call, and the list
  // gives it its model.
  void Attach(QComboBox* combo);

  QLocale locale() const { return collator_.locale(); }

  // While the settings are read the entries are gathered, then sorted and
  // put into the list in one go. `presorted`: the entries start-up already
  // put in list order.
  void StartBulkLoad(std::optional<TemplateListEntries> presorted);
  void FinishBulkLoad();

  // The user picked the entry at `position` from the list (mouse or keys).
  void Picked(int position);
  // The user typed in the edit field: the selection is lost.
  void Typed();
  // The template in `slot` was just saved under the name on screen: its
  // entry counts as selected, so Delete acts on it.
  void MarkSelected(int slot);

  std::string EditText() const override;
  void SetEditText(const std::string& text) override;
  int Count() const override;
  void AddEntry(std::string_view name, int slot) override;
  void RemoveEntryAt(int position) override;
  int SlotAt(int position) const override;
  int SelectedPosition() const override;
  bool SelectPosition(int position) override;
  void Clear() override;

 private:
  // The list keeps its edit text and selection through changes of its entries.
  void RestoreListState(const QString& editText);
  int SortedPosition(const QString& name) const;
  // Puts the entries into the list in one go, keeping its edit text.
  void ResetList(TemplateListNames names, std::vector<int> slotIds);

  std::function<void()> selected_;
  std::function<std::string_view(int slot)> storedName_;
  QCollator collator_;
  QComboBox* combo_ = nullptr;
  TemplateListModel* model_ = nullptr;  // the entries, in list order
  TemplateListBulkLoad bulkLoad_;
  int selectedSlot_ = -1;  // the slot of the selected entry, -1 when none
};

}  // namespace alertwell
