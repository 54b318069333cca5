#pragma once
#include <QCollator>
#include <QLocale>
#include <QString>
#include <cstddef>
#include <vector>

#include "ui/TemplateListNames.h"

namespace alertwell {

// The collator the template list sorts its names with.
QCollator TemplateListCollator(const QLocale& locale);

// The positions of `names` in list order: sorted by the collator, equal names
// in the order they came (the order adding them one by one gives).
std::vector<std::size_t> TemplateListOrder(const QCollator& collator,
                                           const TemplateListNames& names);

}  // namespace alertwell
