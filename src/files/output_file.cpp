#include "files/output_file.h"

#include <cerrno>
#include <utility>

#include "files/file_errors.h"

namespace tavlorn {

namespace {

// Large enough that a catalogue is written in a handful of calls.
constexpr std::size_t kWriteBuffer = 64 * 1024;

}  // namespace

OutputFile::OutputFile(SystemCalls& os, std::string path, SourceLocation caller)
    : os_(os), path_(std::move(path)), handle_(os, os.createForWriting(path_)) {
  if (!handle_.isOpen()) failCall(os_, FileOperation::kCreate, errno, path_, caller);
}

OutputFile::~OutputFile() {
  if (!handle_.isOpen()) return;
  // What was written before the failure still reaches the file, as far as
  // the system takes it.
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const long wrote = os_.write(handle_.get(), rest.data(), rest.size());
    if (wrote <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void OutputFile::write(std::string_view bytes) {
  if (buffer_.empty() && bytes.size() >= kWriteBuffer) {
    // As large as the buffer: written as it is, without a copy.
    writeOut(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteBuffer) flush();
}

void OutputFile::flush() {
  writeOut(buffer_);
  buffer_.clear();
}

void OutputFile::writeOut(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long wrote = os_.write(handle_.get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      // What the system did not take stays in the buffer.
      const int error = errno;
      if (bytes.data() == buffer_.data()) {
        buffer_.erase(0, done);
      } else {
        buffer_.assign(bytes.substr(done));
      }
      failCall(os_, FileOperation::kWrite, error, path_);
    }
    done += static_cast<std::size_t>(wrote);
  }
}

void OutputFile::sync() {
  flush();
  if (os_.sync(handle_.get()) != 0) failCall(os_, FileOperation::kSync, errno, path_);
}

void OutputFile::close() {
  flush();
  if (handle_.close() != 0) failCall(os_, FileOperation::kClose, errno, path_);
}

void OutputFile::copyAccessFrom(const std::string& model) {
  if (os_.copyAccess(handle_.get(), model) != 0) {
    failCall(os_, FileOperation::kSetAccess, errno, path_);
  }
}

}  // namespace tavlorn
