// Files, directories and the table of open files (numbers 1 to 255).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "primitives/failure.h"
#include "primitives/line_reader.h"
#include "primitives/system_calls.h"
#include "primitives/text.h"

namespace tavlorn {

enum class OpenMode { kReading, kWriting };

constexpr int kMaxFileNumber = 255;

// The message of a refused rename: the DOS design reports every refusal of
// the file system as "File already exists", but for the few it tells apart.
Message renameFailure(int error);

class Files {
 public:
  // `currentDirectory` is absolute; the process's own is never changed.
  Files(SystemCalls& os, std::string currentDirectory);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  int freeFileNumber() const;
  // Reading takes the whole file into memory at once.
  void openFile(std::string_view name, OpenMode mode, int number);
  // Writes out what is buffered; a number not open is ignored.
  void closeFile(int number);
  void closeAllFiles();
  // Closes everything without reporting errors (the failure report's clean-up).
  void closeAllFilesQuietly() noexcept;

  Text readLine(int number);
  // The same, into `line`, reusing its storage.
  void readLine(int number, Text& line);
  bool atEnd(int number);
  // 1-based position of the next byte handed out (reading) or written.
  std::int64_t filePosition(int number);
  void seekFile(int number, std::int64_t position);
  std::int64_t fileLength(int number);

  void printText(int number, std::string_view text);
  void printLineEnd(int number);
  void writeField(int number, std::string_view text, std::int64_t width);

  void deleteFile(std::string_view name);
  void renameFile(std::string_view from, std::string_view to);
  void changeDirectory(std::string_view path);
  const std::string& currentDirectory() const { return currentDirectory_; }

  // The bytes of a file open for reading, shared with whoever keeps them.
  std::shared_ptr<const FileImage> image(int number);
  // The line end printLineEnd writes: CR LF unless set to LF.
  void setLineFeedEnds(int number, bool lineFeedEnds);
  std::string_view lineEnd(int number);
  // The path on disk of an open file.
  const std::string& pathOf(int number);
  // Writes out the buffer and waits until the data is on the disk.
  void syncFile(int number);
  // Gives a file open for writing the permission bits (and, for root, the
  // owner) of `model`, a path on disk.
  void copyAccessFrom(int number, const std::string& model);

  // Resolves a name against the current directory (see names.h).
  std::string resolvedPath(std::string_view name);
  SystemCalls& os() { return os_; }

  // Whether a file with this device and inode is open under some number.
  bool isOpen(dev_t device, ino_t inode) const;

 private:
  struct OpenFile;
  OpenFile& openEntry(int number);
  void flushBuffer(OpenFile& file);
  void closeEntry(OpenFile& file, bool quiet);

  SystemCalls& os_;
  std::string currentDirectory_;
  std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1> open_;
};

}  // namespace tavlorn
