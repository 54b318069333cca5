#pragma once
#include <QAbstractListModel>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/TemplateListNames.h"

class QCollator;

namespace alertwell {

// The template list's entries: a text and a slot each and nothing more, so
// that thousands of them cost little and can be set in one go.
class TemplateListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  const TemplateListNames& names() const { return names_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

  // One entry with its text and slot, present when the list hears of it.
  void Insert(int row, QStringView name, int slot);
  void Reset(TemplateListNames names, std::vector<int> slotIds);

 private:
  bool Valid(const QModelIndex& index) const;

  TemplateListNames names_;
  std::vector<int> slotIds_;
};

// Entries with their slots, side by side.
struct TemplateListEntries {
  TemplateListNames names;
  std::vector<int> slotIds;
};

// While the settings are read the entries are gathered, then sorted and put
// into the list in one go.
class TemplateListBulkLoad {
 public:
  // `presorted`: the entries start-up already put in list order; the adds
  // that follow are then only counted.
  void Start(std::optional<TemplateListEntries> presorted = std::nullopt);
  bool loading() const { return loading_; }
  // The name is only looked at when start-up has not put it in order.
  void Add(std::string_view name, int slot);

  enum class Then { Nothing, AddEach, Reset };
  // Ends the load. AddEach: `out` holds the entries to add one at a time
  // (the list had entries already); Reset: `out` is the whole list in order.
  // `storedName` names a slot of the store, for presorted entries that are
  // not the ones added.
  Then Finish(int listCount, const std::function<QString(int slot)>& storedName,
              const QCollator& collator, TemplateListEntries& out);

 private:
  bool loading_ = false;
  TemplateListEntries pending_;
  std::optional<TemplateListEntries> presorted_;
  std::size_t presortedAdded_ = 0;  // entries added while presorted_ is set
};

}  // namespace alertwell
