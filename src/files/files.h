// Files and directories as the program uses them: the file layer's face to the
// floors above, which never speak to the system-call seam themselves. Names
// are resolved without regard to letter case against a current directory of
// the file layer's own; every failure is a Failure with the file's path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basic/source_location.h"
#include "files/directory_lock.h"
#include "files/find_files.h"
#include "files/line_reader.h"
#include "files/names.h"
#include "files/output_file.h"
#include "files/replacement.h"
#include "files/staged_file.h"
#include "platform/system_calls.h"

namespace tavlorn {

class Files {
 public:
  // `currentDirectory` is absolute; the process's own is never changed.
  Files(SystemCalls& os, std::string currentDirectory);

  // Names as the user or a catalogue gives them: checked by the file-name
  // rules ("Bad file name") and looked up from the current directory. The
  // caller's source location names the place of its failure.

  // The whole file, classified for line reading. "File not found", "Path not
  // found", "Path/File access error" for a directory, and the system's errors.
  FileImage readImage(std::string_view name, SourceLocation caller = SourceLocation::current());
  // Creates or empties a file for writing.
  OutputFile create(std::string_view name, SourceLocation caller = SourceLocation::current());
  // A new file that replaces `name` whole in one safe step, no backup kept
  // (see staged_file.h); where `name` is a symbolic link, the file it points
  // to is replaced, and an existing file's access is kept. A device or a
  // FIFO is written in place (see specialFileAt). "Path not found" when its
  // directory is not there, and the system's errors.
  StagedFile stage(std::string_view name, SourceLocation caller = SourceLocation::current());
  // Where `name`, as the system opens it (from the current directory, in its
  // letter case, every link followed, /proc's own among them), is an existing
  // file that is neither regular nor a directory (a device, a FIFO, the pipe
  // behind /dev/stdout): its path as given, which a write opens in place.
  // Nothing otherwise, also where the system cannot look.
  std::optional<std::string> specialFileAt(std::string_view name);
  // True when a regular file (or a link to one) of that name is there and is
  // not empty; changes nothing. A name the file-name rules refuse, one
  // naming a directory, or one whose path runs through a file, fails.
  bool isPresent(std::string_view name);
  // Fails with "File not found" when there is nothing to delete.
  void deleteFile(std::string_view name);
  // Deletes the file when it is there. A deletion the system refuses is not
  // a failure: the system's reason is returned (empty when all went well).
  std::string deleteIfPresent(std::string_view name);
  void changeDirectory(std::string_view path);
  const std::string& currentDirectory() const { return currentDirectory_; }
  // A name resolved against the current directory (see names.h).
  std::string resolvedPath(std::string_view name);

  // Paths found already: absolute, spelt as on disk, not checked again.

  // The whole file at `path`, as readImage reads it.
  FileImage readFoundImage(const std::string& path,
                           SourceLocation caller = SourceLocation::current());
  // The same, the path held to the file-name rules as readImage holds a name.
  FileImage readImageAt(const std::string& path, SourceLocation caller = SourceLocation::current());
  // changeDirectory to `path`, a directory a listing found.
  void enter(const std::string& path);

  // What the system says of the file at `path` (of a link itself with
  // `follow` false); nothing when there is no such file.
  std::optional<FileStatus> examine(const std::string& path, bool follow = true);
  // Whether a directory, or a link to one, is at `path`: false where nothing
  // is, or a file stands on the way; any other failure to look fails.
  bool isDirectory(const std::string& path);
  // The absolute path with every symbolic link resolved.
  std::string resolveLinks(const std::string& path);
  // `name` looked up from `directory` (see names.h).
  ResolvedName resolveIn(const std::string& directory, std::string_view name);
  // The entries of `directory`, in no particular order.
  std::vector<DirectoryEntry> list(const std::string& directory);
  // Every regular file named `name` in any letter case at and below the
  // current directory (see find_files.h).
  FoundFiles findAll(std::string_view name);
  // The same search, told to `visitor` as it goes (see find_files.h).
  void visitAll(std::string_view name, FoundFileVisitor& visitor);
  // Where the current directory holds more than one regular file named
  // `name` in any letter case, which the search passes over (see
  // findFiles): the directory as the search tells of it; else nothing. A
  // directory that cannot be listed fails: without its names nobody can tell.
  std::optional<FoundFiles::PassedOver> severalHere(std::string_view name);
  // While the lock is held, look-ups in `directory` share one listing of it
  // and a replacement there syncs it through the lock's handle (see HeldDirectory).
  DirectoryLock lockDirectory(const std::string& directory, bool exclusive);
  // The code page that the names in `directory` convert through; 0 where
  // names are bytes (see SystemCalls::codePageOfNames).
  int codePageOfNames(const std::string& directory) { return os_.codePageOfNames(directory); }
  // The time of day, nanoseconds since the epoch as file times count them.
  std::int64_t clock() { return os_.clock(); }
  // See replacement.h.
  void checkUnchanged(const std::string& path, const FileImage& image);
  void replaceKeepingBackup(const Replacement& replacement, const FileImage& image);
  void placeNew(const Replacement& replacement);
  // Makes the entries of `directory` durable (see replacement.h).
  void syncDirectory(const std::string& directory);

 private:
  SystemCalls& os_;
  std::string currentDirectory_;
  HeldDirectory held_;
};

}  // namespace tavlorn
