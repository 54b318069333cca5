#include "ui/WindowTemplateList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <ranges>
#include <cstddef>
#include <utility>

#include "ui/TemplateListOrder.h"

namespace alertwell {

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

WindowTemplateList::WindowTemplateList(std::function<void()> selected,
                                       std::function<std::string_view(int slot)> storedName)
    : selected_(std::move(selected)),
      storedName_(std::move(storedName)),
      collator_(TemplateListCollator(QLocale())) {}

void WindowTemplateList::Attach(QComboBox* combo) {
  combo_ = combo;
  model_ = new TemplateListModel(combo);
  combo->setModel(model_);
}

void WindowTemplateList::StartBulkLoad(std::optional<TemplateListEntries> presorted) {
  bulkLoad_.Start(std::move(presorted));
}

void WindowTemplateList::FinishBulkLoad() {
  TemplateListEntries entries;
  const auto then = bulkLoad_.Finish(
      Count(), [this](int slot) { return Q(storedName_(slot)); }, collator_, entries);
  if (then == TemplateListBulkLoad::Then::Reset) {
    ResetList(std::move(entries.names), std::move(entries.slotIds));
  } else if (then == TemplateListBulkLoad::Then::AddEach) {
    for (std::size_t i = 0; i < entries.names.size(); ++i) {
      AddEntry(entries.names.at(i).toString().toStdString(), entries.slotIds[i]);
    }
  }
}

void WindowTemplateList::Picked(int position) {
  if (position < 0 || position >= combo_->count()) return;
  selectedSlot_ = SlotAt(position);
  selected_();
}

void WindowTemplateList::Typed() { selectedSlot_ = -1; }

void WindowTemplateList::MarkSelected(int slot) {
  const int position = combo_->findData(slot);
  if (position < 0 || combo_->itemText(position) != combo_->lineEdit()->text().trimmed()) return;
  selectedSlot_ = slot;
  RestoreListState(combo_->lineEdit()->text());
}

std::string WindowTemplateList::EditText() const {
  return combo_->lineEdit()->text().toStdString();
}

void WindowTemplateList::SetEditText(const std::string& text) {
  const QString value = Q(text);
  const int selected = SelectedPosition();
  if (selected >= 0 && combo_->itemText(selected) != value) selectedSlot_ = -1;
  combo_->lineEdit()->setText(value);
}

int WindowTemplateList::Count() const { return combo_->count(); }

int WindowTemplateList::SortedPosition(const QString& name) const {
  // Behind every entry that sorts equal, so equal names keep their order.
  const TemplateListNames& names = model_->names();
  const auto rows = std::views::iota(std::size_t{0}, names.size());
  const auto behind = std::ranges::upper_bound(
      rows, QStringView(name),
      [this](QStringView a, QStringView b) { return collator_.compare(a, b) < 0; },
      [&names](std::size_t row) { return names.at(row); });
  return static_cast<int>(behind - rows.begin());
}

void WindowTemplateList::ResetList(TemplateListNames names, std::vector<int> slotIds) {
  const QString editText = combo_->lineEdit()->text();
  {
    const QSignalBlocker block(combo_);
    model_->Reset(std::move(names), std::move(slotIds));
  }
  RestoreListState(editText);
}

void WindowTemplateList::RestoreListState(const QString& editText) {
  // The list picks an entry and takes its text when its first entry
  // arrives, and another when the picked one goes.
  const int selected = SelectedPosition();
  if (combo_->currentIndex() == selected && combo_->lineEdit()->text() == editText) return;
  const QSignalBlocker block(combo_);
  combo_->setCurrentIndex(selected);
  combo_->lineEdit()->setText(editText);
}

void WindowTemplateList::AddEntry(std::string_view name, int slot) {
  if (bulkLoad_.loading()) {
    bulkLoad_.Add(name, slot);
    return;
  }
  const QString text = Q(name);
  const QString editText = combo_->lineEdit()->text();
  const int position = SortedPosition(text);
  {
    const QSignalBlocker block(combo_);
    model_->Insert(position, text, slot);
  }
  RestoreListState(editText);
}

void WindowTemplateList::RemoveEntryAt(int position) {
  if (position < 0 || position >= combo_->count()) return;
  if (position == SelectedPosition()) selectedSlot_ = -1;
  const QString editText = combo_->lineEdit()->text();
  {
    const QSignalBlocker block(combo_);
    combo_->removeItem(position);
  }
  RestoreListState(editText);
}

int WindowTemplateList::SlotAt(int position) const {
  if (position < 0 || position >= combo_->count()) return -1;
  return combo_->itemData(position).toInt();
}

int WindowTemplateList::SelectedPosition() const {
  if (selectedSlot_ < 0) return -1;
  const int position = combo_->findData(selectedSlot_);
  // The entry counts as selected only while the field shows its name: a
  // screen reader or dictation changes the text without a key press, and
  // Delete must remove the template its question names.
  if (position < 0 || combo_->itemText(position) != combo_->lineEdit()->text().trimmed()) {
    return -1;
  }
  return position;
}

bool WindowTemplateList::SelectPosition(int position) {
  if (position < 0 || position >= combo_->count()) return false;
  {
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(position);
    combo_->lineEdit()->setText(combo_->itemText(position));
  }
  selectedSlot_ = SlotAt(position);
  selected_();
  return true;
}

void WindowTemplateList::Clear() {
  // The edit field keeps its text: only the entries go.
  const QString editText = combo_->lineEdit()->text();
  selectedSlot_ = -1;
  {
    const QSignalBlocker block(combo_);
    combo_->clear();
  }
  RestoreListState(editText);
}

}  // namespace alertwell
