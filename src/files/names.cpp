#include "files/names.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "basic/text.h"
#include "files/file_errors.h"
#include "platform/path_form.h"

namespace tavlorn {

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

namespace {

// `candidate`, an entry of `directory` found by its name, with that name
// spelt as the directory holds it.
std::string asSpeltOnDisk(SystemCalls& os, const std::string& directory, std::string candidate) {
  std::string name;
  // Gone meanwhile: the spelling asked for is as good as any.
  if (os.spelling(candidate, name) != 0) return candidate;
  return joinPath(directory, name);
}

}  // namespace

void checkFileName(std::string_view name) {
  // The root of an absolute path ("C:\" on Windows) is no part of a name;
  // "A:B" is refused as a name, whatever DOS made of it.
  std::size_t root = rootLength(name);
  if (root > 0 && !isPathSeparator(name[root - 1])) root = 0;
  for (unsigned char c : name.substr(root)) {
    if (isRefused(c) || c == '*' || c == '?') {
      failOn(ErrorCode::kBadFileName, std::string(name), "refused name");
    }
  }
}

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || !isPathSeparator(path.back())) path.push_back(pathSeparator());
  path.append(name);
  return path;
}

std::string lastPartOf(const std::string& path) {
  std::size_t start = path.size();
  while (start > 0 && !isPathSeparator(path[start - 1])) --start;
  return path.substr(start);
}

std::string directoryOf(const std::string& path) {
  const std::size_t root = rootLength(path);
  std::size_t end = path.size();
  while (end > root && !isPathSeparator(path[end - 1])) --end;
  while (end > root && isPathSeparator(path[end - 1])) --end;
  return end == 0 ? path.substr(0, root) : path.substr(0, std::max(end, root));
}

std::string pathBelow(const std::string& start, const std::string& path) {
  const bool startEnded = !start.empty() && isPathSeparator(start.back());
  if (!path.starts_with(start) || path.size() <= start.size() ||
      (!startEnded && !isPathSeparator(path[start.size()]))) {
    return path;
  }
  std::string below = path.substr(startEnded ? start.size() : start.size() + 1);
  for (char& c : below) {
    if (isPathSeparator(c)) c = '/';
  }
  return below;
}

ResolvedName resolveName(SystemCalls& os, const std::string& currentDirectory,
                         std::string_view name) {
  // A path below the current directory (as the job names its own files) is
  // looked up from there: the current directory's parts are real already.
  const std::string_view current = currentDirectory;
  if (rootLength(current) < current.size() && name.size() > current.size() + 1 &&
      name.starts_with(current) && isPathSeparator(name[current.size()]) &&
      !isPathSeparator(current.back())) {
    name.remove_prefix(current.size() + 1);
  }
  const std::size_t nameRoot = rootLength(name);
  const std::size_t currentRoot = rootLength(currentDirectory);
  const std::string root =
      nameRoot > 0 ? rootSpelling(name.substr(0, nameRoot), currentDirectory)
                   : rootSpelling(std::string_view(currentDirectory).substr(0, currentRoot),
                                  currentDirectory);
  std::vector<std::string> base = nameRoot > 0
                                      ? std::vector<std::string>{}
                                      : splitAt(currentDirectory.substr(currentRoot), "/\\");
  // Parts of the current directory are real already; only the name's own
  // parts are looked up.
  const std::size_t known = base.size();
  std::size_t firstLooked = known;
  // A name of nothing but "." and ".." parts names a directory that is there:
  // the current one, one above it, or the root.
  bool onlyDots = !name.substr(nameRoot).empty();
  for (std::string& part : splitAt(name.substr(nameRoot), "/\\")) {
    if (part == ".") continue;
    if (part == "..") {
      if (base.empty()) failOn(ErrorCode::kBadFileName, std::string(name), "refused name");
      base.pop_back();
      firstLooked = std::min(firstLooked, base.size());
      continue;
    }
    onlyDots = false;
    base.push_back(std::move(part));
  }

  ResolvedName result;
  std::string path = root;
  if (onlyDots) {
    for (const std::string& part : base) path = joinPath(path, part);
    result.path = std::move(path);
    result.exists = true;
    return result;
  }
  // Spelt exactly as asked at every level, the name is found at once; the
  // exact spelling wins at each level anyway.
  if (base.size() > firstLooked + 1) {
    std::string exact = root;
    for (const std::string& part : base) exact = joinPath(exact, part);
    FileStatus status;
    if (os.status(exact, status) == 0) {
      std::string spelt = root;
      for (std::size_t i = 0; i < base.size(); ++i) {
        std::string next = joinPath(spelt, base[i]);
        spelt = i < firstLooked ? std::move(next) : asSpeltOnDisk(os, spelt, std::move(next));
      }
      result.path = std::move(spelt);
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
      path = asSpeltOnDisk(os, path, std::move(candidate));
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
