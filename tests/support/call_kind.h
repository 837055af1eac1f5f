// The kinds of system call, for counting them and choosing which one fails.
#pragma once

namespace tavlorn::testing {

enum class CallKind {
  kOpen,  // a file for reading or writing, or a directory
  kRead,
  kWrite,
  kSync,
  kClose,
  kRename,
  kLink,
  kRemove,
  kCheckDirectory,  // the check that a directory can be entered
  kStatus,
  kListDirectory,
  kCopyAccess,  // the access of a new file
  kLock,
  kSeek,
};
constexpr int kCallKinds = 14;
const char* callKindName(CallKind kind);

}  // namespace tavlorn::testing

namespace tavlorn {
using testing::CallKind;
using testing::callKindName;
using testing::kCallKinds;
}  // namespace tavlorn
