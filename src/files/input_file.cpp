#include "files/input_file.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "files/file_errors.h"

namespace tavlorn {

namespace {

// The reads of a file compared with bytes held, and the steps a longer file grows by.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

InputFile::InputFile(SystemCalls& os, std::string path, SourceLocation caller)
    : os_(os), path_(std::move(path)), file_(os, path_) {
  if (!file_.isOpen()) failCall(os_, FileOperation::kOpen, file_.error(), path_, caller);
}

FileStatus InputFile::status() {
  FileStatus status;
  if (!file_.status(status)) failCall(os_, FileOperation::kExamine, file_.error(), path_);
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
bool readAll(QuietFile& file, Bytes& bytes, std::int64_t expected) {
  makeRoom(bytes, static_cast<std::size_t>(std::max<std::int64_t>(expected, 0)) + 1);
  std::size_t used = 0;
  for (;;) {
    const long got = file.read(bytes.data() + used, bytes.size() - used);
    if (got < 0) return false;
    used += static_cast<std::size_t>(got);
    if (used < bytes.size()) break;
    makeRoom(bytes, bytes.size() + kChunk);
  }
  makeRoom(bytes, used);
  return true;
}

}  // namespace

void InputFile::readRest(std::string& bytes, std::int64_t expected) {
  if (!readAll(file_, bytes, expected)) failCall(os_, FileOperation::kRead, file_.error(), path_);
}

void InputFile::readRest(FileBytes& bytes, std::int64_t expected) {
  if (!readAll(file_, bytes, expected)) failCall(os_, FileOperation::kRead, file_.error(), path_);
}

bool InputFile::holdsExactly(std::string_view bytes, std::string* whole) {
  // Not zeroed first: every byte used is read into it.
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  std::size_t at = 0;
  bool same = true;
  for (;;) {
    const long got = file_.readSome(chunk.get(), kChunk);
    if (got < 0) failCall(os_, FileOperation::kRead, file_.error(), path_);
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
  if (!file_.close()) failCall(os_, FileOperation::kClose, file_.error(), path_);
}

}  // namespace tavlorn
