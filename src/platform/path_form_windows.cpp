// Paths on Windows: a drive ("C:\") or a share ("\\server\share\") is the
// root; "\" and "/" both separate directories, and "\" is written.
#include "platform/path_form.h"

namespace tavlorn {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The end of the path part that starts at `from`: the next separator or the end.
std::size_t partEnd(std::string_view path, std::size_t from) {
  while (from < path.size() && !isSeparator(path[from])) ++from;
  return from;
}

}  // namespace

std::size_t rootLength(std::string_view path) {
  if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':') {
    // "C:" alone is the drive's root too: the tree listing's line for a
    // catalogue at the root of a drive, less the catalogue's name, is "C:".
    return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  }
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    const std::size_t server = partEnd(path, 2);
    if (server == path.size()) return path.size();
    const std::size_t share = partEnd(path, server + 1);
    return share == path.size() ? share : share + 1;
  }
  return !path.empty() && isSeparator(path.front()) ? 1 : 0;
}

std::string rootSpelling(std::string_view root, std::string_view currentDirectory) {
  if (root.size() <= 1) {
    const std::size_t length = rootLength(currentDirectory);
    // A current directory without a drive of its own cannot happen; "\" is
    // the best that can be said then.
    if (length <= 1) return "\\";
    return rootSpelling(currentDirectory.substr(0, length), currentDirectory);
  }
  std::string spelt(root);
  for (char& c : spelt) {
    if (c == '/') c = '\\';
  }
  if (spelt.back() != '\\') spelt.push_back('\\');
  return spelt;
}

bool isPathSeparator(char c) {
  return isSeparator(c);
}

char pathSeparator() {
  return '\\';
}

}  // namespace tavlorn
