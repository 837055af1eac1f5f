// From a failed system call to the failure the program reports: the message
// of the classic runtime table, and the context for standard error.
#pragma once

#include <string>

#include "basic/failure.h"
#include "platform/system_calls.h"

namespace tavlorn {

// What the file layer was doing when a call failed. Operations that define
// their own messages for some errors (a rename refused is "File already
// exists") have rows of their own in the table; the rest share the common rows.
enum class FileOperation {
  kOpen,
  kOpenDirectory,
  kCreate,
  kRead,
  kWrite,
  kSync,
  kClose,
  kExamine,
  kList,
  kDelete,
  kRename,
  kLink,
  kEnter,
  kLock,
  kSetAccess,
};

// The error code for `error` (an errno number) failing `operation`.
ErrorCode errorCodeFor(FileOperation operation, int error);

// Throws the failure for `error` failing `operation` on `path`, with the
// system's reason, at the caller's place.
[[noreturn]] void failCall(SystemCalls& os, FileOperation operation, int error,
                           const std::string& path,
                           SourceLocation caller = SourceLocation::current());

// The same for a failure the file layer detects itself (a name with a
// refused character, a file that is not there): `code` and what it concerns.
[[noreturn]] void failOn(ErrorCode code, const std::string& subject, const std::string& action,
                         SourceLocation caller = SourceLocation::current());

// kErrorLinePrefix and `text` as one line for standard error. Names from the file
// system or the command line are shown as they are, but never as control bytes.
inline constexpr char kErrorLinePrefix[] = "tavlorn: ";
std::string errorLine(std::string_view text);

// What a failed call that the program goes on after did, in the words of the
// failure reason line: "cannot list: REASON".
std::string failedCallText(FileOperation operation, const std::string& reason);

// That as one line for standard error: "tavlorn: PATH: cannot list: REASON"
// and a line end. Control bytes of the path are shown as "?".
std::string failedCallLine(FileOperation operation, const std::string& path,
                           const std::string& reason);

}  // namespace tavlorn
