/*
 * Checks DOS-style names, matches wildcards and turns a name into an absolute path on a disk where
 * letter case counts. resolveName applies "." and ".." to the parts first, then walks down from
 * the root, trying each looked-up part as spelt and listing the directory only when that fails. A
 * missing entry is no error but shows in the result's flags, while other system errors are thrown.
 * resolveName does not call checkFileName, so refused characters are the caller's concern.
 */
#include "primitives/names.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "primitives/failure.h"
#include "primitives/text.h"

namespace tavlorn {

namespace {

// Takes an unsigned char so that bytes from 128 up do not turn negative and pass for control codes
// below 32.
bool isRefused(unsigned char c) {
  if (c < 32) return true;
  switch (c) {
    case '"': case '+': case ',': case ':': case ';':
    case '<': case '=': case '>': case '[': case ']': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

void checkFileName(std::string_view name, bool wildcardsAllowed) {
  for (unsigned char c : name) {
    if (isRefused(c)) throw Failure(Message::kBadFileName);
    if (!wildcardsAllowed && (c == '*' || c == '?')) throw Failure(Message::kBadFileName);
  }
}

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // Both "/a" and a path without a slash give the root, so the result is never empty.
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string lastPartOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  // Iterative matcher with one backtrack point for the last "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  auto same = [](char a, char b) { return equalIgnoringCase(std::string_view(&a, 1), std::string_view(&b, 1)); };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // The last star takes in one more character and the rest of the pattern is tried again. With
      // "*ab" and "aab" the first try fails at the second "a"; mark then goes to 1 and "ab"
      // matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

ResolvedName resolveName(SystemCalls& os, const std::string& currentDirectory,
                         std::string_view name) {
  const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
  std::vector<std::string> base = absolute ? std::vector<std::string>{}
                                           : splitAt(currentDirectory, "/\\");
  // Parts of the current directory are real already; only the name's own
  // parts are looked up.
  const std::size_t known = base.size();
  std::size_t firstLooked = known;
  for (std::string& part : splitAt(name, "/\\")) {
    if (part == ".") continue;
    if (part == "..") {
      if (base.empty()) throw Failure(Message::kBadFileName);
      base.pop_back();
      // A ".." can remove parts of the current directory, so fewer count as known. From /a/b,
      // "../c" leaves only /a known and looks up c alone.
      firstLooked = std::min(firstLooked, base.size());
      continue;
    }
    base.push_back(std::move(part));
  }

  ResolvedName result;
  std::string path = "/";
  // Spelt exactly as asked at every level, the name is found at once; the
  // exact spelling wins at each level anyway.
  if (base.size() > firstLooked + 1) {
    // Tried only with two or more parts to look up; for a single part the loop below makes the
    // same call.
    std::string exact = "/";
    for (const std::string& part : base) exact = joinPath(exact, part);
    struct stat info;
    if (os.stat(exact, &info) == 0) {
      result.path = std::move(exact);
      result.exists = true;
      return result;
    }
    if (errno != ENOENT && errno != ENOTDIR) throw Failure(messageForErrno(errno));
  }
  std::vector<DirectoryEntry> entries;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const bool last = i + 1 == base.size();
    std::string candidate = joinPath(path, base[i]);
    if (i < firstLooked) {
      path = std::move(candidate);
      continue;
    }
    // Below a missing directory nothing can be found, so the remaining parts are joined as asked,
    // without a call.
    if (!result.directoryFound) {
      path = std::move(candidate);
      continue;
    }
    struct stat info;
    if (os.stat(candidate, &info) == 0) {
      path = std::move(candidate);
      if (last) result.exists = true;
      else if (!S_ISDIR(info.st_mode)) result.directoryFound = false;
      continue;
    }
    if (errno != ENOENT) {
      if (errno == ENOTDIR) {
        result.directoryFound = false;
        path = std::move(candidate);
        continue;
      }
      throw Failure(messageForErrno(errno));
    }
    // Not spelt this way: look for another spelling.
    if (os.listDirectory(path, entries) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        result.directoryFound = false;
        path = std::move(candidate);
        continue;
      }
      throw Failure(messageForErrno(errno));
    }
    const std::string* best = nullptr;
    for (const DirectoryEntry& entry : entries) {
      if (!equalIgnoringCase(entry.name, base[i])) continue;
      // The listing comes in no set order, so keeping the lowest name makes the choice repeatable:
      // "readme" finds "README" before "Readme".
      if (!best || compareText(entry.name, *best) < 0) best = &entry.name;
    }
    if (best) {
      path = joinPath(path, *best);
      if (last) result.exists = true;
    } else {
      path = std::move(candidate);
      if (!last) result.directoryFound = false;
    }
  }
  result.path = path;
  return result;
}

}  // namespace tavlorn
