// Qt's collator here is ICU's, whose sort keys compare as its texts do.
#include "platform/CollatorSortKeys.h"

namespace alertwell {

bool CollatorSortKeysMatchCompare() { return true; }

}  // namespace alertwell
