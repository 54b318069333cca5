#include "ui/TemplateListModel.h"

#include <QCollator>
#include <utility>

#include "ui/TemplateListOrder.h"

namespace alertwell {

int TemplateListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const {
  if (!Valid(index)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::DisplayRole || role == Qt::EditRole) return names_.at(row).toString();
  if (role == Qt::UserRole) return slotIds_[row];
  return {};
}

bool TemplateListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!Valid(index)) return false;
  const auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    names_.Replace(row, value.toString());
  } else if (role == Qt::UserRole) {
    slotIds_[row] = value.toInt();
  } else {
    return false;
  }
  emit dataChanged(index, index, {role});
  return true;
}

bool TemplateListModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || row > rowCount() || count <= 0) return false;
  beginInsertRows(parent, row, row + count - 1);
  names_.InsertEmpty(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
  slotIds_.insert(slotIds_.begin() + row, static_cast<std::size_t>(count), -1);
  endInsertRows();
  return true;
}

bool TemplateListModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) return false;
  beginRemoveRows(parent, row, row + count - 1);
  names_.Erase(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
  slotIds_.erase(slotIds_.begin() + row, slotIds_.begin() + row + count);
  endRemoveRows();
  return true;
}

void TemplateListModel::Insert(int row, QStringView name, int slot) {
  beginInsertRows(QModelIndex(), row, row);
  names_.Insert(static_cast<std::size_t>(row), name);
  slotIds_.insert(slotIds_.begin() + row, slot);
  endInsertRows();
}

void TemplateListModel::Reset(TemplateListNames names, std::vector<int> slotIds) {
  beginResetModel();
  names_ = std::move(names);
  slotIds_ = std::move(slotIds);
  endResetModel();
}

bool TemplateListModel::Valid(const QModelIndex& index) const {
  return index.isValid() && !index.parent().isValid() && index.column() == 0 &&
         index.row() >= 0 && index.row() < rowCount();
}

void TemplateListBulkLoad::Start(std::optional<TemplateListEntries> presorted) {
  loading_ = true;
  presorted_ = std::move(presorted);
  presortedAdded_ = 0;
  pending_ = {};
}

void TemplateListBulkLoad::Add(std::string_view name, int slot) {
  if (presorted_) {
    ++presortedAdded_;  // start-up has them in list order already
  } else {
    pending_.names.AppendUtf8(name);
    pending_.slotIds.push_back(slot);
  }
}

TemplateListBulkLoad::Then TemplateListBulkLoad::Finish(
    int listCount, const std::function<QString(int slot)>& storedName, const QCollator& collator,
    TemplateListEntries& out) {
  loading_ = false;
  std::optional<TemplateListEntries> presorted = std::move(presorted_);
  presorted_.reset();
  const std::size_t presortedAdded = std::exchange(presortedAdded_, 0);
  TemplateListEntries entries = std::move(pending_);
  pending_ = {};
  out = {};
  if (presorted && listCount == 0 && entries.names.empty() &&
      presortedAdded == presorted->slotIds.size()) {
    out = std::move(*presorted);
    return Then::Reset;
  }
  if (presorted) {
    // Not the entries start-up sorted: add the store's the usual way.
    for (std::size_t slot = 0; slot < presortedAdded; ++slot) {
      entries.names.Append(storedName(static_cast<int>(slot)));
      entries.slotIds.push_back(static_cast<int>(slot));
    }
  }
  if (entries.names.empty()) return Then::Nothing;
  if (listCount > 0) {
    out = std::move(entries);
    return Then::AddEach;
  }
  const std::vector<std::size_t> order = TemplateListOrder(collator, entries.names);
  out.names = std::move(entries.names);
  out.names.Reorder(order);
  out.slotIds.reserve(order.size());
  for (std::size_t i : order) out.slotIds.push_back(entries.slotIds[i]);
  return Then::Reset;
}

}  // namespace alertwell
