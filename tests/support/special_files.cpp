// special_files.h for each system the tests run on.
#include "support/special_files.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tavlorn::testing {

#ifdef _WIN32

bool makeFifo(const std::string&) {
  return false;
}

bool makeSymbolicLink(const std::string& target, const std::string& link) {
  const DWORD attributes = ::GetFileAttributesA(target.c_str());
  const DWORD flags =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
          ? SYMBOLIC_LINK_FLAG_DIRECTORY
          : 0;
  if (!::CreateSymbolicLinkA(link.c_str(), target.c_str(),
                             flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    return false;
  }
  // wine says yes and makes nothing: only a link that is there counts.
  const DWORD made = ::GetFileAttributesA(link.c_str());
  return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool hasPermissionBits() {
  return false;
}

#else

bool makeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << path << ": " << std::strerror(errno);
  return true;
}

bool makeSymbolicLink(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    ADD_FAILURE() << link << ": " << std::strerror(errno);
  }
  return true;
}

bool hasPermissionBits() {
  return true;
}

#endif

}  // namespace tavlorn::testing
