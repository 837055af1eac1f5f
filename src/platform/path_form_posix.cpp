// Paths on POSIX systems: one root, "/". A name may still be written with
// "\" (as a catalogue's author on DOS would), so a leading "\" is the root too.
#include "platform/path_form.h"

namespace tavlorn {

std::size_t rootLength(std::string_view path) {
  return !path.empty() && (path.front() == '/' || path.front() == '\\') ? 1 : 0;
}

std::string rootSpelling(std::string_view, std::string_view) {
  return "/";
}

bool isPathSeparator(char c) {
  return c == '/';
}

char pathSeparator() {
  return '/';
}

}  // namespace tavlorn
