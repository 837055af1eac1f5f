// A file open for reading that closes itself and reports what fails as the
// system's words, never as a Failure: the one way the program reads a file.
// InputFile stands on it to throw; the readers of uploads use it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/handle.h"
#include "platform/system_calls.h"

namespace tavlorn {

// The words for a file that is not the one listed any more, or that changed
// while it was read.
inline constexpr char kChangedWhileRead[] = "it changed while it was read";

// Bytes read from a file, or why they could not be.
struct FileRead {
  std::string bytes;
  std::string problem;  // empty when they were read; else why not
};

// Nothing here throws but std::bad_alloc, which goes through as anywhere in
// the program; the handle is closed on the way. The reads and the moves of
// the read position allocate nothing and cannot throw at all: they are what
// a C library's read callbacks call (see archive/description.cpp). To read at
// an offset, move there with seek() and read.
class QuietFile {
 public:
  using SeekFrom = SystemCalls::SeekFrom;

  // Opens the file at `path` as it is (the name was looked up already).
  QuietFile(SystemCalls& os, const std::string& path);
  QuietFile(QuietFile&& other) noexcept = default;
  QuietFile& operator=(QuietFile&&) = delete;

  // False when the open failed.
  bool isOpen() const { return handle_.isOpen(); }
  // Whether a call has failed: the open, a read, a seek, a status or the close.
  bool failed() const { return error_ != 0; }
  // The errno of the latest call that failed; 0 when none has.
  int error() const { return error_; }
  // The system's words for it.
  std::string problem() const;

  // One read of at most `size` bytes from the read position: the count, 0
  // at the end, -1 when it fails.
  long readSome(void* buffer, std::size_t size) noexcept;
  // Reads until `size` bytes are in `buffer` or the file ends, however few
  // each read gives: the count, or -1 when a read fails.
  long read(void* buffer, std::size_t size) noexcept;
  // The bytes from the read position on, `most` of them unless the file ends
  // first. Room is made for `firstRoom` bytes (what the caller expects), then
  // in steps four times as large, so that a small file costs little room
  // and a large one few reads. On a failed read the bytes are dropped.
  FileRead readUpTo(std::size_t most, std::size_t firstRoom);
  FileRead readUpTo(std::size_t most) { return readUpTo(most, most); }
  // Moves the read position: the new one, counted from the start, or -1.
  std::int64_t seek(std::int64_t offset, SeekFrom from) noexcept;
  // Moves the read position on by `count` bytes. False where the file cannot
  // be positioned, which is no failure: the caller reads past them instead.
  bool skip(std::int64_t count) noexcept;

  // What the system says of the open file; false when the call fails.
  bool status(FileStatus& status);
  // Why the file is no longer the regular file that `listed` (a status taken
  // before it was opened) describes: another kind, size or time, or another
  // file (where the system tells files apart); the system's words when it
  // cannot be asked; empty when it is the same. One status call.
  std::string changedSince(const FileStatus& listed);
  // Closes the file now; false when the system reports a failure (the handle
  // is released all the same).
  bool close();

 private:
  SystemCalls& os_;
  Handle handle_;
  int error_ = 0;
};

}  // namespace tavlorn
