// Reading an upload for its checksum, and the small control files that
// describe uploads (.TIC files, DESCRIPT.ION), through the system-call seam.
// Nothing here throws: what cannot be read is a problem in words, and the
// caller decides what it means for the uploads it might have described.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_calls.h"

namespace tavlorn {

// The words for an upload that is not the file listed any more, or that
// changed while it was read.
inline constexpr char kChangedWhileRead[] = "it changed while it was read";

// Why the file open as `handle` is no longer the regular file that `listed`
// describes (a status call made before it was opened): another kind, size or
// time, or another file (where the system tells files apart); empty when it
// is the same. One status call.
std::string changedSinceListed(SystemCalls& os, int handle, const FileStatus& listed);

struct Checksum {
  std::uint32_t crc = 0;
  std::string problem;  // empty: `crc` is the file's; else why it could not be read this time
};

// The CRC-32 of the upload at `path`, read whole; a problem when it cannot be
// opened or read, or when changedSinceListed says so afterwards.
Checksum checksumOf(SystemCalls& os, const std::string& path, const FileStatus& listed);

struct ControlFile {
  std::string bytes;    // at most `limit` + 1 of its first bytes
  std::string problem;  // empty when it was read; else the system's words
};

// Reads the control file at `path`: at most `limit` + 1 bytes, so that the
// caller can tell a file longer than the limit. No status call: a control
// file is read to its end or to the limit, whatever its size says.
ControlFile readControlFile(SystemCalls& os, const std::string& path, std::size_t limit);

struct ControlFileNames {
  std::vector<std::string> names;  // in byte order
  std::string problem;             // empty when the directory was listed
};

// The names of the .TIC files of `directory`: entries that are no directory
// and whose names end in ".TIC", ASCII case ignored.
ControlFileNames ticFileNamesIn(SystemCalls& os, const std::string& directory);

// Whether `name` ends in ".TIC", ASCII case ignored, and has more before it.
bool isTicFileName(std::string_view name);

}  // namespace tavlorn
