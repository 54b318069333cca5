#pragma once

namespace alertwell {

// Whether Qt's collation sort keys order text as its collator's compare()
// does on this system; where they do not, sorting compares the texts
// themselves. One answer per system under src/platform/<system>/.
bool CollatorSortKeysMatchCompare();

}  // namespace alertwell
