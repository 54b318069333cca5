#pragma once
#include <string_view>

namespace alertwell {

// The X keysym for one key of a KeyEvent (a name of kKeyNames or one UTF-8
// character); 0 when there is none.
unsigned long KeysymForKey(std::string_view key);

}  // namespace alertwell
