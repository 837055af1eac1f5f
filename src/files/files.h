// Files and directories as the program uses them: names resolved without
// regard to letter case against a current directory of the file layer's
// own, files read whole, output files that close themselves.
#pragma once

#include <string>
#include <string_view>

#include "files/line_reader.h"
#include "platform/system_calls.h"

namespace tavlorn {

// A file being written. Writes are buffered; every failure is reported.
class OutputFile {
 public:
  OutputFile(SystemCalls& os, std::string path, int handle);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  // Closes quietly when close() was not reached: a failure is on its way.
  ~OutputFile();

  void write(std::string_view bytes);
  // Writes out the buffer and waits until the data is on the disk.
  void sync();
  // Writes out the buffer and closes the file.
  void close();
  // The permission bits, owner and group of the file at `model` (see SystemCalls::copyAccess).
  void copyAccessFrom(const std::string& model);
  const std::string& path() const { return path_; }

 private:
  void flush();

  SystemCalls& os_;
  std::string path_;
  int handle_;
  std::string buffer_;
};

class Files {
 public:
  // `currentDirectory` is absolute; the process's own is never changed.
  Files(SystemCalls& os, std::string currentDirectory);

  // The whole file, classified for line reading. "File not found", "Path not
  // found", "Path/File access error" for a directory, and the system's errors.
  FileImage readImage(std::string_view name);
  // Creates or empties a file for writing.
  OutputFile create(std::string_view name);
  // True when a regular file (or a link to one) of that name is there and is
  // not empty; changes nothing. A name the file-name rules refuse, or one
  // naming a directory, fails.
  bool isPresent(std::string_view name);
  // Fails with "File not found" when there is nothing to delete.
  void deleteFile(std::string_view name);
  // Deletes the file when it is there. A deletion the system refuses is not
  // a failure: the system's reason is returned (empty when all went well).
  std::string deleteIfPresent(std::string_view name);
  // Fails with "File already exists" when `to` is there.
  void renameFile(std::string_view from, std::string_view to);
  void changeDirectory(std::string_view path);
  const std::string& currentDirectory() const { return currentDirectory_; }

  // A name resolved against the current directory (see names.h).
  std::string resolvedPath(std::string_view name);
  SystemCalls& os() { return os_; }

 private:
  SystemCalls& os_;
  std::string currentDirectory_;
};

}  // namespace tavlorn
