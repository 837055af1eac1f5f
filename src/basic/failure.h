// The one exception type through which every failed operation ends the program.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "basic/source_location.h"

namespace tavlorn {

// The error codes a failure can carry: the numbers of the classic runtime's
// error table; any other number prints as "Unprintable error".
enum class ErrorCode : int {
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
  kRenameAcrossDisks = 74,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// What a failure concerns, for the one line on standard error that follows
// the console's report: the file, directory, switch or value (`subject`),
// what was being done with it (`action`, e.g. "cannot create") and the
// system's reason where a system call failed.
struct FailureContext {
  std::string subject;
  std::string action;
  int error = 0;  // the errno-style number, 0 when no system call failed
  std::string reason;
  // The catalogue whose job the failure ended, from the start directory, or
  // empty: the reason line names it first.
  std::string area{};
  // What the failure left undone (the areas of a walk it stopped that were
  // never reached), in the words of a line that follows the reason; empty
  // when nothing was.
  std::string undone{};
};

class Failure : public std::exception {
 public:
  // `raisedAt` defaults to the place that raises the failure, which gives
  // the report a place that stays the same from run to run.
  explicit Failure(ErrorCode code, SourceLocation raisedAt = SourceLocation::current());
  Failure(ErrorCode code, FailureContext context,
          SourceLocation raisedAt = SourceLocation::current());

  ErrorCode code() const { return code_; }
  const char* what() const noexcept override;
  // Four hex digits, ":" and four hex digits naming the raising place.
  std::string place() const;
  const FailureContext& context() const { return context_; }
  // Names what the failure concerns where the raising place could not (a
  // text rule does not know which switch it was reading); keeps a context
  // that is there already.
  void addContext(std::string subject, std::string action);
  // The failure ended the job of the catalogue `area`: `subject` (the same
  // file or directory, named from there) takes the place of the subject.
  // Keeps an area that is there already.
  void placeInArea(std::string area, std::string subject);
  // The failure concerns `subject`, of which the failed file is a part (the
  // temporary file of a file replaced whole): `subject` names it, and
  // `action`, when given, says what was being done with it.
  void concerns(std::string subject, std::string action = {});
  // What the failure left undone, for the line after its reason.
  void leftUndone(std::string words);

 private:
  ErrorCode code_;
  std::uint16_t segment_;
  std::uint16_t offset_;
  FailureContext context_;
};

}  // namespace tavlorn
