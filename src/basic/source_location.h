// Where a call was written, as one value: a function that takes it as a
// defaulted parameter learns the place of its caller, which names the place
// of the failure it raises.
#pragma once

namespace tavlorn {

// The shape of C++20's std::source_location (current(), file_name(), line()),
// which libstdc++ offers only to a compiler with __builtin_source_location:
// clang has it from version 15 on, and we build with clang 14 as well. Once
// every compiler we build with has it, this becomes
// `using SourceLocation = std::source_location;` and no caller changes.
class SourceLocation {
 public:
  // In a default argument, the builtins give the place of the call that
  // leaves the argument out, also through this function's own defaults.
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) noexcept {
    return SourceLocation(file, line);
  }

  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  constexpr SourceLocation(const char* file, unsigned line) noexcept : file_(file), line_(line) {}

  const char* file_;
  unsigned line_;
};

}  // namespace tavlorn
