// Where a console output's bytes go.
#pragma once

#include <memory>
#include <string_view>

namespace tavlorn {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`. A console has nowhere to report a failed write
  // itself: the sink keeps the first failure for error(), and drops every
  // write after it.
  virtual void write(std::string_view bytes) = 0;
  // The errno-style number of the first write that failed (EPIPE, ENOSPC,
  // EIO), or 0.
  virtual int error() const = 0;
  // Writes out whatever the sink holds back; from then on nothing is held.
  virtual void flush() = 0;
};

std::unique_ptr<ByteSink> standardOutputSink();
std::unique_ptr<ByteSink> standardErrorSink();

}  // namespace tavlorn
