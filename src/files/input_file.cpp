#include "files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "files/file_errors.h"

namespace tavlorn {

namespace {

// The reads of a file compared with bytes held, and the steps a longer file grows by.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

InputFile::InputFile(SystemCalls& os, std::string path, SourceLocation caller)
    : os_(os), path_(std::move(path)) {
  handle_ = os_.openForReading(path_);
  if (handle_ < 0) failCall(os_, FileOperation::kOpen, errno, path_, caller);
}

InputFile::InputFile(InputFile&& other) noexcept
    : os_(other.os_), path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

InputFile::~InputFile() {
  if (handle_ >= 0) os_.close(handle_);
}

FileStatus InputFile::status() {
  FileStatus status;
  if (os_.statusOf(handle_, status) != 0) failCall(os_, FileOperation::kExamine, errno, path_);
  return status;
}

namespace {

void makeRoom(std::string& bytes, std::size_t size) {
  bytes.resize(size);
}
void makeRoom(FileBytes& bytes, std::size_t size) {
  bytes.resizeForOverwrite(size);
}

// One byte more than expected, so that the end shows in the same read.
template <typename Bytes>
long readAll(SystemCalls& os, int handle, Bytes& bytes, std::int64_t expected) {
  makeRoom(bytes, static_cast<std::size_t>(std::max<std::int64_t>(expected, 0)) + 1);
  std::size_t used = 0;
  for (;;) {
    const long got = readFully(os, handle, bytes.data() + used, bytes.size() - used);
    if (got < 0) return got;
    used += static_cast<std::size_t>(got);
    if (used < bytes.size()) break;
    makeRoom(bytes, bytes.size() + kChunk);
  }
  makeRoom(bytes, used);
  return 0;
}

}  // namespace

void InputFile::readRest(std::string& bytes, std::int64_t expected) {
  if (readAll(os_, handle_, bytes, expected) < 0) {
    failCall(os_, FileOperation::kRead, errno, path_);
  }
}

void InputFile::readRest(FileBytes& bytes, std::int64_t expected) {
  if (readAll(os_, handle_, bytes, expected) < 0) {
    failCall(os_, FileOperation::kRead, errno, path_);
  }
}

bool InputFile::holdsExactly(std::string_view bytes, std::string* whole) {
  // Not zeroed first: every byte used is read into it.
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  std::size_t at = 0;
  bool same = true;
  for (;;) {
    const long got = os_.read(handle_, chunk.get(), kChunk);
    if (got < 0) failCall(os_, FileOperation::kRead, errno, path_);
    if (got == 0) break;
    const auto n = static_cast<std::size_t>(got);
    if (same && (at + n > bytes.size() || bytes.compare(at, n, chunk.get(), n) != 0)) {
      if (!whole) return false;
      same = false;
      whole->assign(bytes.substr(0, at));
    }
    if (!same) whole->append(chunk.get(), n);
    at += n;
  }
  if (same && at != bytes.size()) {
    if (whole) whole->assign(bytes.substr(0, at));
    return false;
  }
  return same;
}

void InputFile::close() {
  if (os_.close(std::exchange(handle_, -1)) != 0) {
    failCall(os_, FileOperation::kClose, errno, path_);
  }
}

}  // namespace tavlorn
