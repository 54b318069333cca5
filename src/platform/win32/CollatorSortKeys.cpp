// Qt 6.4's collator on Windows keeps the bytes of LCMapString's sort key in
// a string of as many 16-bit units, half of it never written, and compares
// those as units: the keys' order is neither the bytes' nor compare()'s.
#include "platform/CollatorSortKeys.h"

namespace alertwell {

bool CollatorSortKeysMatchCompare() { return false; }

}  // namespace alertwell
