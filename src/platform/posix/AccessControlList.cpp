#include "platform/posix/AccessControlList.h"

#include <sys/xattr.h>

#include <cerrno>
#include <vector>

namespace alertwell {

namespace {

// The list as the kernel keeps it: one extended attribute of the file.
constexpr const char* kAccessList = "system.posix_acl_access";

bool NoListHere(int err) { return err == ENODATA || err == ENOTSUP; }

}  // namespace

bool CopyAccessControlList(const std::string& from, const std::string& to) {
  std::vector<char> list;
  for (;;) {
    const ssize_t size = ::getxattr(from.c_str(), kAccessList, nullptr, 0);
    if (size < 0) {
      if (!NoListHere(errno)) return false;
      // A list the new file took from its folder's default would not be the
      // old file's.
      return ::removexattr(to.c_str(), kAccessList) == 0 || NoListHere(errno);
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(from.c_str(), kAccessList, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return NoListHere(errno);  // changed meanwhile: ask again
  }
  return ::setxattr(to.c_str(), kAccessList, list.data(), list.size(), 0) == 0;
}

}  // namespace alertwell
