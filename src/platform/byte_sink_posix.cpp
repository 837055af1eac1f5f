#include <unistd.h>

#include <cerrno>

#include "platform/byte_sink.h"

namespace tavlorn {

namespace {

class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {}
  void write(std::string_view bytes) override {
    while (!bytes.empty() && error_ == 0) {
      const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno != EINTR) error_ = errno;
        continue;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  int error() const override { return error_; }
  // Every write goes straight to the descriptor.
  void flush() override {}

 private:
  int descriptor_;
  int error_ = 0;
};

}  // namespace

std::unique_ptr<ByteSink> standardOutputSink() {
  return std::make_unique<DescriptorSink>(STDOUT_FILENO);
}

std::unique_ptr<ByteSink> standardErrorSink() {
  return std::make_unique<DescriptorSink>(STDERR_FILENO);
}

}  // namespace tavlorn
