// Where a console output's bytes go: a file descriptor, or a string that a
// test reads back.
#pragma once

#include <string>
#include <string_view>

namespace tavlorn {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`. Errors are dropped: the console has nowhere to report them.
  virtual void write(std::string_view bytes) = 0;
};

class FileDescriptorSink : public ByteSink {
 public:
  explicit FileDescriptorSink(int descriptor) : descriptor_(descriptor) {}
  void write(std::string_view bytes) override;

 private:
  int descriptor_;
};

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

}  // namespace tavlorn
