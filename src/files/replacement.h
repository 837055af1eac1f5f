// A file replaced by a new one in one safe step, the old one kept as a
// backup: at every moment the file's name holds the old file or the new one,
// whole, and after a crash it still does.
#pragma once

#include <string>
#include <string_view>

#include "files/line_reader.h"
#include "files/names.h"
#include "platform/system_calls.h"

namespace tavlorn {

// The three files of one replacement, absolute paths in one directory.
struct Replacement {
  std::string directory;  // synced once the names are in place
  std::string target;     // the file replaced
  std::string staged;     // the new file, written, synced and closed already
  std::string backup;     // where the old file is kept; nothing of that name in any
                          // letter case may be there ("File already exists")
};

// Fails with "Permission denied" when the file at `path` is no longer what
// was read into `image`: the same size, time, inode and bytes (a change
// within the clock's step keeps the time). Another program changed it.
void checkUnchanged(SystemCalls& os, const std::string& path, const FileImage& image);

// Makes the old target the backup and the staged file the target. Where hard
// links work, the old target is linked as the backup; where the file system
// refuses them, the backup is a copy of the bytes in `image`, on the disk
// before anything is renamed. Then the staged file is renamed over the target in one step
// and the directory synced. When the old target turns out to have been
// changed after all (it is no longer what was read into `image`), the
// switch-over is undone, the new file kept as the staged one, and it fails
// with "Permission denied".
// A directory that `held` holds serves the look-up of the backup's name and
// is synced through its handle.
void replaceKeepingBackup(SystemCalls& os, const Replacement& replacement, const FileImage& image,
                          HeldDirectory* held = nullptr);

// Puts the staged file in place where there was no target, or an empty one;
// another program that made one meanwhile keeps it ("Permission denied").
void placeNew(SystemCalls& os, const Replacement& replacement);

// Where links are refused, the old file is copied under this name beside the
// backup and renamed onto it once whole, so that a backup is never empty or
// cut, whatever stops the run: the backup's name with its last character
// made "~" ("FILES.BA~" for "FILES.BAK").
std::string backupCopyName(std::string_view backupName);

// Makes the entries of `directory` durable (through the handle of `held`
// where it holds the directory). A file system that cannot sync a directory
// is no reason to fail.
void syncDirectory(SystemCalls& os, const std::string& directory,
                   const HeldDirectory* held = nullptr);

}  // namespace tavlorn
