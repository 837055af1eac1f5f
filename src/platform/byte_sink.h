// Where a console output's bytes go.
#pragma once

#include <memory>
#include <string_view>

namespace tavlorn {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`. Errors are dropped: a console has nowhere to report them.
  virtual void write(std::string_view bytes) = 0;
};

std::unique_ptr<ByteSink> standardOutputSink();
std::unique_ptr<ByteSink> standardErrorSink();

}  // namespace tavlorn
