// The file layer's face that never throws a Failure, for the readers of
// uploads and of the files beside them (the archive floor): they say in a
// description what they could not read this time rather than end the run.
// Paths are found already: absolute, spelt as on disk. Nothing here throws
// but std::bad_alloc, and no file stays open when it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/quiet_file.h"
#include "platform/system_calls.h"

namespace tavlorn {

// The CRC-32 of a file, or why it could not be had this time.
struct Checksum {
  std::uint32_t crc = 0;
  std::string problem;  // empty: `crc` is the file's; else why it could not be read this time
};

// The entries of a directory, or why it could not be listed.
struct Listing {
  std::vector<DirectoryEntry> entries;  // in no particular order
  std::string problem;                  // empty when it was listed
};

class QuietFiles {
 public:
  explicit QuietFiles(SystemCalls& os) : os_(os) {}

  // The file at `path`, open for reading (see QuietFile::isOpen). Opening
  // never waits: a FIFO opens at once, and reads from it never wait.
  QuietFile open(const std::string& path) const { return QuietFile(os_, path); }
  // The file at `path` from its start: at most `limit` + 1 bytes, so that
  // the caller can tell a file longer than the limit. No status call: it is
  // read to its end or to the limit, whatever its size says.
  FileRead readFile(const std::string& path, std::size_t limit) const;
  // The same for the file at `path` that a listing gave as `entry`, when it
  // is a regular file or a link to one: the listing says so, or else one
  // status call does. Anything else (a FIFO, a device, a socket) is never
  // opened, and reads as an empty file, as one that is gone does.
  FileRead readListedFile(const std::string& path, const DirectoryEntry& entry,
                          std::size_t limit) const;
  // The status of the file at `path`, its links followed, into `status`;
  // the system's words where it cannot be had, else empty.
  std::string status(const std::string& path, FileStatus& status) const;
  // The seam's clock (SystemCalls::clock), which never fails.
  std::int64_t clock() const { return os_.clock(); }
  // The CRC-32 of the upload at `path`, the regular file that `listed`
  // describes, read whole; a problem when it cannot be opened or read, or
  // when QuietFile::changedSince says so afterwards.
  Checksum checksum(const std::string& path, const FileStatus& listed) const;
  // The entries of `directory`.
  Listing list(const std::string& directory) const;

 private:
  SystemCalls& os_;
};

}  // namespace tavlorn
