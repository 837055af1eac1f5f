// The one exception type through which every failed operation ends the program.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tavlorn {

// The messages a failure can carry. The numbers are the classic runtime error
// codes; any other number prints as "Unprintable error".
enum class Message : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kRenameAcrossDisks = 74,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The text shown for a message code; "Unprintable error" for codes not in the table.
const char* messageText(int code);

class Failure : public std::exception {
 public:
  // The file and line default to the place that raises the failure, which
  // gives the report a place that stays the same from run to run.
  explicit Failure(Message message, const char* file = __builtin_FILE(),
                   unsigned line = __builtin_LINE());
  // For codes outside the table (they print as "Unprintable error").
  explicit Failure(int code, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

  int code() const { return code_; }
  Message message() const { return static_cast<Message>(code_); }
  const char* what() const noexcept override;
  // Four hex digits, ":" and four hex digits naming the raising place.
  std::string place() const;

 private:
  int code_;
  std::uint16_t segment_;
  std::uint16_t offset_;
};

// Maps an operating-system error to the message a file operation reports when
// the operation defines nothing more particular.
Message messageForErrno(int error);

}  // namespace tavlorn
