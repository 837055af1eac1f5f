// Bytes written to a string that the test reads back.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_sink.h"

namespace tavlorn::testing {

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  int error() const override { return 0; }
  void flush() override {}
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// Appends to a string the test owns, for a sink handed over to an output.
class SharedSink : public ByteSink {
 public:
  explicit SharedSink(std::string& bytes) : bytes_(bytes) {}
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  int error() const override { return 0; }
  void flush() override {}

 private:
  std::string& bytes_;
};

}  // namespace tavlorn::testing
