#include "platform/names.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "dos/text.h"
#include "platform/file_errors.h"

namespace tavlorn {

namespace {

bool isRefused(unsigned char c) {
  if (c < 32) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|': return true;
    default: return false;
  }
}

}  // namespace

void checkFileName(std::string_view name) {
  for (unsigned char c : name) {
    if (isRefused(c) || c == '*' || c == '?') {
      failOn(Message::kBadFileName, std::string(name), "refused name");
    }
  }
}

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::string lastPartOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

ResolvedName resolveName(SystemCalls& os, const std::string& currentDirectory,
                         std::string_view name) {
  const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
  std::vector<std::string> base =
      absolute ? std::vector<std::string>{} : splitAt(currentDirectory, "/\\");
  // Parts of the current directory are real already; only the name's own
  // parts are looked up.
  const std::size_t known = base.size();
  std::size_t firstLooked = known;
  // A name of nothing but "." and ".." parts names a directory that is there:
  // the current one, one above it, or the root.
  bool onlyDots = !name.empty();
  for (std::string& part : splitAt(name, "/\\")) {
    if (part == ".") continue;
    if (part == "..") {
      if (base.empty()) failOn(Message::kBadFileName, std::string(name), "refused name");
      base.pop_back();
      firstLooked = std::min(firstLooked, base.size());
      continue;
    }
    onlyDots = false;
    base.push_back(std::move(part));
  }

  ResolvedName result;
  std::string path = "/";
  if (onlyDots) {
    for (const std::string& part : base) path = joinPath(path, part);
    result.path = std::move(path);
    result.exists = true;
    return result;
  }
  // Spelt exactly as asked at every level, the name is found at once; the
  // exact spelling wins at each level anyway.
  if (base.size() > firstLooked + 1) {
    std::string exact = "/";
    for (const std::string& part : base) exact = joinPath(exact, part);
    FileStatus status;
    if (os.status(exact, status) == 0) {
      result.path = std::move(exact);
      result.exists = true;
      return result;
    }
    if (errno != ENOENT && errno != ENOTDIR) failCall(os, FileOperation::kExamine, errno, exact);
  }
  std::vector<DirectoryEntry> entries;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const bool last = i + 1 == base.size();
    std::string candidate = joinPath(path, base[i]);
    if (i < firstLooked) {
      path = std::move(candidate);
      continue;
    }
    if (!result.directoryFound) {
      path = std::move(candidate);
      continue;
    }
    FileStatus status;
    if (os.status(candidate, status) == 0) {
      path = std::move(candidate);
      if (last) {
        result.exists = true;
      } else if (status.kind != FileKind::kDirectory) {
        result.directoryFound = false;
      }
      continue;
    }
    if (errno != ENOENT) {
      if (errno == ENOTDIR) {
        result.directoryFound = false;
        path = std::move(candidate);
        continue;
      }
      failCall(os, FileOperation::kExamine, errno, candidate);
    }
    // Not spelt this way: look for another spelling.
    if (os.listDirectory(path, entries) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        result.directoryFound = false;
        path = std::move(candidate);
        continue;
      }
      failCall(os, FileOperation::kList, errno, path);
    }
    const std::string* best = nullptr;
    for (const DirectoryEntry& entry : entries) {
      if (!equalIgnoringCase(entry.name, base[i])) continue;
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
