#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "files/file_errors.h"
#include "files/input_file.h"
#include "files/names.h"
#include "platform/path_form.h"

namespace tavlorn {

namespace {

// The look-up found no entry for `resolved` (or a file where a directory
// should be): `code` as the operation has always had it, and the system's
// words for what a call on that path would have met.
[[noreturn]] void failMissing(SystemCalls& os, ErrorCode code, const ResolvedName& resolved,
                              const char* action,
                              SourceLocation caller = SourceLocation::current()) {
  const int error = resolved.throughFile ? ENOTDIR : ENOENT;
  throw Failure(code, FailureContext{resolved.path, action, error, os.reason(error)}, caller);
}

}  // namespace

Files::Files(SystemCalls& os, std::string currentDirectory)
    : os_(os), currentDirectory_(std::move(currentDirectory)) {}

std::string Files::resolvedPath(std::string_view name) {
  return resolveName(os_, currentDirectory_, name, &held_).path;
}

FileImage Files::readImage(std::string_view name, SourceLocation caller) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name", caller);
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name, &held_);
  if (!resolved.directoryFound) {
    failMissing(os_, ErrorCode::kPathNotFound, resolved, "cannot open", caller);
  }
  if (!resolved.exists) failMissing(os_, ErrorCode::kFileNotFound, resolved, "cannot open", caller);
  return readFoundImage(resolved.path, caller);
}

FileImage Files::readImageAt(const std::string& path, SourceLocation caller) {
  checkFileName(path);
  return readFoundImage(path, caller);
}

FileImage Files::readFoundImage(const std::string& path, SourceLocation caller) {
  InputFile input(os_, path, caller);
  FileImage image;
  image.status = input.status();
  if (image.status.kind == FileKind::kDirectory) {
    failCall(os_, FileOperation::kOpen, EISDIR, path, caller);
  }
  try {
    input.readRest(image.bytes, image.status.size);
  } catch (const std::bad_alloc&) {
    failOn(ErrorCode::kOutOfMemory, path, "cannot hold");
  }
  input.close();
  image.classify();
  return image;
}

OutputFile Files::create(std::string_view name, SourceLocation caller) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name", caller);
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name, &held_);
  if (!resolved.directoryFound) {
    failMissing(os_, ErrorCode::kPathNotFound, resolved, "cannot create", caller);
  }
  if (resolved.exists) {
    FileStatus status;
    if (os_.status(resolved.path, status) != 0) {
      failCall(os_, FileOperation::kExamine, errno, resolved.path);
    }
    if (status.kind == FileKind::kDirectory) {
      failCall(os_, FileOperation::kCreate, EISDIR, resolved.path, caller);
    }
  }
  OutputFile output(os_, resolved.path, caller);
  held_.added(resolved.path);
  return output;
}

StagedFile Files::stage(std::string_view name, SourceLocation caller) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name", caller);
  checkFileName(name);
  // A device or a FIFO takes the bytes where it is, as from a shell's ">":
  // a regular file in its place would bury it. It is opened as the system
  // finds it, through links that no look-up could resolve.
  if (const std::optional<std::string> special = specialFileAt(name)) {
    return StagedFile(os_, directoryOf(*special), *special, *special, true, caller);
  }
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
  if (!resolved.directoryFound) {
    failMissing(os_, ErrorCode::kPathNotFound, resolved, "cannot create", caller);
  }
  std::string target = resolved.path;
  FileStatus status;
  // A link to nothing is replaced itself.
  const bool replacing = resolved.exists && os_.status(target, status) == 0;
  if (replacing) {
    if (status.kind == FileKind::kDirectory) {
      failCall(os_, FileOperation::kCreate, EISDIR, target, caller);
    }
    if (status.kind == FileKind::kOther) {
      // The same, named in other letters.
      return StagedFile(os_, directoryOf(target), target, target, true, caller);
    }
    target = resolveLinks(target);
  }
  const std::string directory = directoryOf(target);
  StagedFile result(os_, directory, target, joinPath(directory, stagedNameFor(lastPartOf(target))),
                    false, caller);
  if (replacing) result.takeAccessOfTarget();
  return result;
}

std::optional<std::string> Files::specialFileAt(std::string_view name) {
  const std::string path =
      rootLength(name) > 0 ? std::string(name) : joinPath(currentDirectory_, name);
  FileStatus status;
  if (os_.status(path, status) != 0 || status.kind != FileKind::kOther) return std::nullopt;
  return path;
}

bool Files::isPresent(std::string_view name) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name");
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name, &held_);
  // A file where a directory should be is no absence: the name cannot be
  // what the catalogue meant, and dropping its entry would lose it.
  if (resolved.throughFile) failCall(os_, FileOperation::kExamine, ENOTDIR, resolved.path);
  // A directory on the way that is not there means the file is not there either.
  if (!resolved.directoryFound || !resolved.exists) return false;
  FileStatus status;
  if (os_.status(resolved.path, status) != 0) {
    if (errno == ENOENT) return false;
    failCall(os_, FileOperation::kExamine, errno, resolved.path);
  }
  if (status.kind == FileKind::kDirectory) {
    failOn(ErrorCode::kPathFileAccessError, resolved.path, "is a directory, not a file");
  }
  // A FIFO, device or socket is no file of the area (and opening a FIFO would hang).
  return status.kind == FileKind::kRegular && status.size > 0;
}

void Files::deleteFile(std::string_view name) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name");
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name, &held_);
  if (!resolved.directoryFound) {
    failMissing(os_, ErrorCode::kPathNotFound, resolved, "cannot delete");
  }
  if (!resolved.exists) failMissing(os_, ErrorCode::kFileNotFound, resolved, "cannot delete");
  FileStatus status;
  if (os_.status(resolved.path, status, false) != 0) {
    failCall(os_, FileOperation::kExamine, errno, resolved.path);
  }
  if (status.kind == FileKind::kDirectory) {
    failOn(ErrorCode::kFileNotFound, resolved.path, "is a directory, not a file");
  }
  if (os_.remove(resolved.path) != 0) failCall(os_, FileOperation::kDelete, errno, resolved.path);
  held_.removed(resolved.path);
}

std::string Files::deleteIfPresent(std::string_view name) {
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name, &held_);
  if (!resolved.exists) return {};
  FileStatus status;
  if (os_.status(resolved.path, status, false) != 0) {
    if (errno == ENOENT) return {};
    failCall(os_, FileOperation::kExamine, errno, resolved.path);
  }
  if (status.kind == FileKind::kDirectory) return {};
  if (os_.remove(resolved.path) != 0) return os_.reason(errno);
  held_.removed(resolved.path);
  return {};
}

void Files::enter(const std::string& path) {
  if (os_.checkDirectory(path) != 0) failCall(os_, FileOperation::kEnter, errno, path);
  currentDirectory_ = path;
}

void Files::changeDirectory(std::string_view path) {
  if (path.empty()) failOn(ErrorCode::kPathNotFound, "", "no directory name");
  const ResolvedName resolved = resolveName(os_, currentDirectory_, path, &held_);
  if (!resolved.directoryFound) {
    failMissing(os_, ErrorCode::kPathNotFound, resolved, "cannot enter");
  }
  if (os_.checkDirectory(resolved.path) != 0) {
    failCall(os_, FileOperation::kEnter, errno, resolved.path);
  }
  currentDirectory_ = resolved.path;
}

std::optional<FileStatus> Files::examine(const std::string& path, bool follow) {
  FileStatus status;
  if (os_.status(path, status, follow) == 0) return status;
  if (errno == ENOENT) return std::nullopt;
  failCall(os_, FileOperation::kExamine, errno, path);
}

bool Files::isDirectory(const std::string& path) {
  FileStatus status;
  if (os_.status(path, status) == 0) return status.kind == FileKind::kDirectory;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  failCall(os_, FileOperation::kExamine, errno, path);
}

std::string Files::resolveLinks(const std::string& path) {
  std::string resolved;
  if (os_.resolveLinks(path, resolved) != 0) failCall(os_, FileOperation::kExamine, errno, path);
  return resolved;
}

ResolvedName Files::resolveIn(const std::string& directory, std::string_view name) {
  return resolveName(os_, directory, name, &held_);
}

std::vector<DirectoryEntry> Files::list(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  if (os_.listDirectory(directory, entries) != 0) {
    failCall(os_, FileOperation::kList, errno, directory);
  }
  return entries;
}

FoundFiles Files::findAll(std::string_view name) {
  return findFiles(os_, currentDirectory_, name);
}

void Files::visitAll(std::string_view name, FoundFileVisitor& visitor) {
  visitFiles(os_, currentDirectory_, name, visitor);
}

std::optional<FoundFiles::PassedOver> Files::severalHere(std::string_view name) {
  FoundFiles found = findFilesIn(os_, currentDirectory_, name);
  if (found.passedOver.empty()) return std::nullopt;
  FoundFiles::PassedOver& here = found.passedOver.front();
  if (here.error != 0) failCall(os_, FileOperation::kList, here.error, currentDirectory_);
  return std::move(here);
}

DirectoryLock Files::lockDirectory(const std::string& directory, bool exclusive) {
  return DirectoryLock(os_, directory, exclusive, &held_);
}

void Files::checkUnchanged(const std::string& path, const FileImage& image) {
  tavlorn::checkUnchanged(os_, path, image);
}

namespace {

// A replacement adds names to the held directory and takes names away (the
// backup, the sorted file), also when it fails halfway. When it is over,
// however it ends, this guard drops the listing held, so that the next
// look-up lists the directory again.
class RelistingGuard {
 public:
  explicit RelistingGuard(HeldDirectory& held) : held_(held) {}
  ~RelistingGuard() { held_.forget(); }
  RelistingGuard(const RelistingGuard&) = delete;
  RelistingGuard& operator=(const RelistingGuard&) = delete;

 private:
  HeldDirectory& held_;
};

}  // namespace

void Files::replaceKeepingBackup(const Replacement& replacement, const FileImage& image) {
  const RelistingGuard relisting(held_);
  tavlorn::replaceKeepingBackup(os_, replacement, image, &held_);
}

void Files::placeNew(const Replacement& replacement) {
  // Listed afresh: a catalogue another program made meanwhile, in any letter
  // case, is kept.
  const RelistingGuard relisting(held_);
  tavlorn::placeNew(os_, replacement);
}

void Files::syncDirectory(const std::string& directory) {
  tavlorn::syncDirectory(os_, directory);
}

}  // namespace tavlorn
