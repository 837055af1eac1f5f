// A file being written that closes itself.
#pragma once

#include <string>
#include <string_view>

#include "basic/source_location.h"
#include "files/handle.h"
#include "platform/system_calls.h"

namespace tavlorn {

// Writes are buffered; every failure is reported with the file's path.
class OutputFile {
 public:
  // Creates or empties the file at `path` (the name was looked up already);
  // the caller's source location names the place of a failure to create it.
  OutputFile(SystemCalls& os, std::string path, SourceLocation caller = SourceLocation::current());
  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&&) = delete;
  // Closes quietly when close() was not reached: a failure is on its way.
  ~OutputFile();

  void write(std::string_view bytes);
  // Writes out the buffer and waits until the data is on the disk.
  void sync();
  // Writes out the buffer, without waiting for the disk.
  void flush();
  // Writes out the buffer and closes the file.
  void close();
  // The permission bits, owner and group of the file at `model` (see SystemCalls::copyAccess).
  void copyAccessFrom(const std::string& model);
  const std::string& path() const { return path_; }

 private:
  // Writes `bytes` whole; on a failure what was not written is kept in the buffer.
  void writeOut(std::string_view bytes);

  SystemCalls& os_;
  std::string path_;
  Handle handle_;
  std::string buffer_;
};

}  // namespace tavlorn
