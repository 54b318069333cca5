#pragma once
#include <string>

namespace alertwell {

// Gives the file `to` the POSIX access control list of the file `from`, or
// none when `from` has none, so that a file written anew keeps who may read
// it. True also where the file system keeps no such lists; false when `from`
// has a list that `to` could not take.
bool CopyAccessControlList(const std::string& from, const std::string& to);

}  // namespace alertwell
