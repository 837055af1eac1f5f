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

void HeldDirectory::added(const std::string& path) {
  if (!listed || directoryOf(path) != directory) return;
  const std::string name = lastPartOf(path);
  for (const DirectoryEntry& entry : entries) {
    if (entry.name == name) return;
  }
  entries.push_back({name, false});
}

void HeldDirectory::removed(const std::string& path) {
  if (!listed || directoryOf(path) != directory) return;
  const std::string name = lastPartOf(path);
  std::erase_if(entries, [&name](const DirectoryEntry& entry) { return entry.name == name; });
}

void HeldDirectory::forget() {
  listed = false;
  entries.clear();
}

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

std::string_view withoutEmptyExtension(std::string_view name) {
  if (name.size() < 2 || name.back() != '.') return {};
  std::size_t start = name.size() - 1;
  while (start > 0 && !isPathSeparator(name[start - 1])) --start;
  const std::string_view part = name.substr(start, name.size() - 1 - start);
  if (part.empty() || part.find('.') != std::string_view::npos) return {};
  return name.substr(0, name.size() - 1);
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

std::string pathFromStart(const std::string& start, const std::string& path) {
  std::string below = pathBelow(start, path);
  if (below != path) return below;
  std::string_view bare = path;
  while (bare.size() > 1 && isPathSeparator(bare.back())) bare.remove_suffix(1);
  std::string_view from = start;
  while (from.size() > 1 && isPathSeparator(from.back())) from.remove_suffix(1);
  return bare == from ? "." : path;
}

namespace {

// A path below the current directory (as the job names its own files) is
// looked up from there: the current directory's parts are real already.
std::string_view belowCurrent(const std::string& currentDirectory, std::string_view name) {
  const std::string_view current = currentDirectory;
  if (rootLength(current) < current.size() && name.size() > current.size() + 1 &&
      name.starts_with(current) && isPathSeparator(name[current.size()]) &&
      !isPathSeparator(current.back())) {
    name.remove_prefix(current.size() + 1);
  }
  return name;
}

// A name taken apart: the root, the parts from the root on, and how many of
// the first parts are the current directory's (real already, not looked up).
struct NameParts {
  std::string root;
  std::vector<std::string> parts;
  std::size_t firstLooked = 0;
  bool nameHasParts = false;  // the name is more than a root
};

// "." is dropped and ".." removes the part before it (above the root: "Bad
// file name"), before anything is looked up.
NameParts splitParts(const std::string& currentDirectory, std::string_view name) {
  const std::size_t nameRoot = rootLength(name);
  const std::size_t currentRoot = rootLength(currentDirectory);
  NameParts split;
  split.root = nameRoot > 0
                   ? rootSpelling(name.substr(0, nameRoot), currentDirectory)
                   : rootSpelling(std::string_view(currentDirectory).substr(0, currentRoot),
                                  currentDirectory);
  if (nameRoot == 0) split.parts = splitAt(currentDirectory.substr(currentRoot), "/\\");
  split.firstLooked = split.parts.size();
  split.nameHasParts = !name.substr(nameRoot).empty();
  for (std::string& part : splitAt(name.substr(nameRoot), "/\\")) {
    if (part == ".") continue;
    if (part == "..") {
      if (split.parts.empty()) failOn(ErrorCode::kBadFileName, std::string(name), "refused name");
      split.parts.pop_back();
      split.firstLooked = std::min(split.firstLooked, split.parts.size());
      continue;
    }
    split.parts.push_back(std::move(part));
  }
  return split;
}

// Spelt exactly as asked at every level, the name is found with one status
// call (the exact spelling wins at each level anyway); false when it is not.
bool foundAsSpelt(SystemCalls& os, const NameParts& split, ResolvedName& result) {
  std::string exact = split.root;
  for (const std::string& part : split.parts) exact = joinPath(exact, part);
  FileStatus status;
  if (os.status(exact, status) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) failCall(os, FileOperation::kExamine, errno, exact);
    return false;
  }
  std::string spelt = split.root;
  for (std::size_t i = 0; i < split.parts.size(); ++i) {
    std::string next = joinPath(spelt, split.parts[i]);
    spelt = i < split.firstLooked ? std::move(next) : asSpeltOnDisk(os, spelt, std::move(next));
  }
  result.path = std::move(spelt);
  result.exists = true;
  return true;
}

// The way on from `path` (an existing directory) to `part` ends: a directory
// that is not there, or a file where a directory should be.
void wayEnds(ResolvedName& result, bool throughFile) {
  result.directoryFound = false;
  result.throughFile = throughFile;
}

// The entries of `directory`: from `held` where it holds that directory
// (listed there the first time), else as the system lists them now.
int listEntries(SystemCalls& os, const std::string& directory, HeldDirectory* held,
                std::vector<DirectoryEntry>& entries, const std::vector<DirectoryEntry>*& listed) {
  if (held == nullptr || held->directory != directory) {
    listed = &entries;
    return os.listDirectory(directory, entries);
  }
  if (!held->listed) {
    if (os.listDirectory(directory, held->entries) != 0) return -1;
    held->listed = true;
  }
  listed = &held->entries;
  return 0;
}

// Looks `part` up in the directory `path` and appends it as spelt on disk (or
// as asked when nothing matches). `last`: the part is the name's own.
void resolvePart(SystemCalls& os, std::string& path, const std::string& part, bool last,
                 HeldDirectory* held, ResolvedName& result) {
  std::string candidate = joinPath(path, part);
  FileStatus status;
  if (os.status(candidate, status) == 0) {
    path = asSpeltOnDisk(os, path, std::move(candidate));
    if (last) {
      result.exists = true;
    } else if (status.kind != FileKind::kDirectory) {
      wayEnds(result, true);
    }
    return;
  }
  if (errno == ENOTDIR) {
    // `path` itself was found as a file in another spelling.
    wayEnds(result, true);
    path = std::move(candidate);
    return;
  }
  if (errno != ENOENT) failCall(os, FileOperation::kExamine, errno, candidate);
  // Not spelt this way: look for another spelling.
  std::vector<DirectoryEntry> entries;
  const std::vector<DirectoryEntry>* listed = nullptr;
  if (listEntries(os, path, held, entries, listed) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) failCall(os, FileOperation::kList, errno, path);
    wayEnds(result, errno == ENOTDIR);
    path = std::move(candidate);
    return;
  }
  const std::string* best = nullptr;
  for (const DirectoryEntry& entry : *listed) {
    if (!equalIgnoringCase(entry.name, part)) continue;
    if (!best || compareText(entry.name, *best) < 0) best = &entry.name;
  }
  if (best) {
    path = joinPath(path, *best);
    if (last) result.exists = true;
  } else {
    path = std::move(candidate);
    if (!last) wayEnds(result, false);
  }
}

// The name as it is written, each part looked up as resolveName says.
ResolvedName resolveAsWritten(SystemCalls& os, const std::string& currentDirectory,
                              std::string_view name, HeldDirectory* held) {
  const NameParts split = splitParts(currentDirectory, belowCurrent(currentDirectory, name));
  ResolvedName result;
  std::string path = split.root;
  for (std::size_t i = 0; i < split.firstLooked; ++i) path = joinPath(path, split.parts[i]);
  if (split.nameHasParts && split.parts.size() <= split.firstLooked) {
    // The name's parts cancel each other ("D/..", "D/../.."): it names a
    // directory that is there, the current one or one above it.
    result.path = std::move(path);
    result.exists = true;
    return result;
  }
  if (split.parts.size() > split.firstLooked + 1 && foundAsSpelt(os, split, result)) {
    return result;
  }
  for (std::size_t i = split.firstLooked; i < split.parts.size(); ++i) {
    if (!result.directoryFound) {
      path = joinPath(path, split.parts[i]);
      continue;
    }
    resolvePart(os, path, split.parts[i], i + 1 == split.parts.size(), held, result);
  }
  result.path = std::move(path);
  return result;
}

}  // namespace

ResolvedName resolveName(SystemCalls& os, const std::string& currentDirectory,
                         std::string_view name, HeldDirectory* held) {
  ResolvedName result = resolveAsWritten(os, currentDirectory, name, held);
  if (result.exists || !result.directoryFound) return result;
  const std::string_view bare = withoutEmptyExtension(name);
  if (bare.empty()) return result;
  ResolvedName withoutDot = resolveAsWritten(os, currentDirectory, bare, held);
  return withoutDot.exists ? withoutDot : result;
}

}  // namespace tavlorn
