// A file open for reading that closes itself, and throws what fails: the
// quiet file (quiet_file.h) with every failure a Failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "basic/source_location.h"
#include "files/file_bytes.h"
#include "files/quiet_file.h"
#include "platform/system_calls.h"

namespace tavlorn {

// Every failure is reported with the file's path. Opened at `path` as it is:
// the name was looked up already.
class InputFile {
 public:
  // The caller's source location names the place of a failure to open.
  InputFile(SystemCalls& os, std::string path, SourceLocation caller = SourceLocation::current());
  InputFile(InputFile&& other) noexcept = default;
  InputFile& operator=(InputFile&&) = delete;
  // Closes quietly when close() was not reached: a failure is on its way.
  ~InputFile() = default;

  // What the system says of the open file.
  FileStatus status();
  // Everything from the read position to the end, replacing `bytes`: about
  // `expected` bytes, more when someone is appending meanwhile.
  void readRest(std::string& bytes, std::int64_t expected);
  void readRest(FileBytes& bytes, std::int64_t expected);
  // Reads to the end: true when the file holds exactly `bytes`. When it does
  // not and `whole` is given, `whole` gets every byte it holds (the part that
  // matched is taken from `bytes`: nothing is read twice).
  bool holdsExactly(std::string_view bytes, std::string* whole);
  void close();
  const std::string& path() const { return path_; }

 private:
  SystemCalls& os_;
  std::string path_;
  QuietFile file_;
};

}  // namespace tavlorn
