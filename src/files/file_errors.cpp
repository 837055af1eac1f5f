#include "files/file_errors.h"

#include <cerrno>

namespace tavlorn {

namespace {

constexpr int kAnyError = -1;

struct Row {
  FileOperation operation;
  int error;
  ErrorCode code;
};

struct CommonRow {
  int error;
  ErrorCode code;
};

using Op = FileOperation;
using M = ErrorCode;

// The rows of each operation that defines its own messages, its catch-all row
// last. clang-format off
constexpr Row kOwnRows[] = {
    {Op::kOpen, EACCES, M::kPathFileAccessError},
    {Op::kOpen, EPERM, M::kPathFileAccessError},
    {Op::kOpen, EISDIR, M::kPathFileAccessError},
    {Op::kOpen, EWOULDBLOCK, M::kPermissionDenied},
    {Op::kOpen, EROFS, M::kPermissionDenied},
    {Op::kOpen, ENOTDIR, M::kPathNotFound},
    {Op::kOpen, EIO, M::kDeviceIoError},
    {Op::kOpen, kAnyError, M::kFileNotFound},

    {Op::kCreate, EACCES, M::kPathFileAccessError},
    {Op::kCreate, EPERM, M::kPathFileAccessError},
    {Op::kCreate, EISDIR, M::kPathFileAccessError},
    {Op::kCreate, EWOULDBLOCK, M::kPermissionDenied},
    {Op::kCreate, EROFS, M::kPermissionDenied},
    {Op::kCreate, ENOENT, M::kPathNotFound},
    {Op::kCreate, ENOTDIR, M::kPathNotFound},
    {Op::kCreate, ENOSPC, M::kDiskFull},
    {Op::kCreate, EDQUOT, M::kDiskFull},
    {Op::kCreate, EIO, M::kDeviceIoError},
    {Op::kCreate, kAnyError, M::kTooManyFiles},

    {Op::kDelete, ENOENT, M::kFileNotFound},
    {Op::kDelete, EROFS, M::kPermissionDenied},
    {Op::kDelete, EIO, M::kDeviceIoError},
    {Op::kDelete, kAnyError, M::kPathFileAccessError},

    // A refused rename (or the link that stands in for one) is "File
    // already exists", but for the few refusals the runtime tells apart.
    {Op::kRename, ENOENT, M::kFileNotFound},
    {Op::kRename, EXDEV, M::kRenameAcrossDisks},
    {Op::kRename, EIO, M::kDeviceIoError},
    {Op::kRename, ENOSPC, M::kDiskFull},
    {Op::kRename, EDQUOT, M::kDiskFull},
    {Op::kRename, kAnyError, M::kFileAlreadyExists},
    {Op::kLink, ENOENT, M::kFileNotFound},
    {Op::kLink, EXDEV, M::kRenameAcrossDisks},
    {Op::kLink, EIO, M::kDeviceIoError},
    {Op::kLink, ENOSPC, M::kDiskFull},
    {Op::kLink, EDQUOT, M::kDiskFull},
    {Op::kLink, kAnyError, M::kFileAlreadyExists},

    {Op::kEnter, ENOENT, M::kPathNotFound},
    {Op::kEnter, ENOTDIR, M::kPathNotFound},
    {Op::kEnter, EIO, M::kDeviceIoError},
    {Op::kEnter, kAnyError, M::kPathFileAccessError},

    // Whatever keeps a job from its lock, it must not go on without it.
    {Op::kLock, EWOULDBLOCK, M::kPermissionDenied},
    {Op::kLock, EACCES, M::kPermissionDenied},
    {Op::kLock, EPERM, M::kPermissionDenied},
};

// Every other operation, and the errors an operation above has no row for;
// anything else is "Device I/O error".
constexpr CommonRow kCommonRows[] = {
    {ENOSPC, M::kDiskFull},
    {EDQUOT, M::kDiskFull},
    {EIO, M::kDeviceIoError},
    {EROFS, M::kPermissionDenied},
    {EWOULDBLOCK, M::kPermissionDenied},
    {EACCES, M::kPathFileAccessError},
    {EPERM, M::kPathFileAccessError},
    {EISDIR, M::kPathFileAccessError},
    {ENOENT, M::kFileNotFound},
    {ENOTDIR, M::kPathNotFound},
    {EMFILE, M::kTooManyFiles},
    {ENFILE, M::kTooManyFiles},
    {ENOMEM, M::kOutOfMemory},
    {EXDEV, M::kRenameAcrossDisks},
    {EEXIST, M::kFileAlreadyExists},
    {ENAMETOOLONG, M::kBadFileName},
};
// clang-format on

const char* actionText(FileOperation operation) {
  switch (operation) {
    case Op::kOpen:
    case Op::kOpenDirectory: return "cannot open";
    case Op::kCreate: return "cannot create";
    case Op::kRead: return "cannot read";
    case Op::kWrite: return "cannot write";
    case Op::kSync: return "cannot flush to disk";
    case Op::kClose: return "cannot close";
    case Op::kExamine: return "cannot examine";
    case Op::kList: return "cannot list";
    case Op::kDelete: return "cannot delete";
    case Op::kRename: return "cannot rename";
    case Op::kLink: return "cannot link";
    case Op::kEnter: return "cannot enter";
    case Op::kLock: return "cannot lock";
    case Op::kSetAccess: return "cannot set the owner and permissions of";
  }
  return "cannot use";
}

}  // namespace

ErrorCode errorCodeFor(FileOperation operation, int error) {
  for (const Row& row : kOwnRows) {
    if (row.operation == operation && (row.error == error || row.error == kAnyError)) {
      return row.code;
    }
  }
  for (const CommonRow& row : kCommonRows) {
    if (row.error == error) return row.code;
  }
  return ErrorCode::kDeviceIoError;
}

void failCall(SystemCalls& os, FileOperation operation, int error, const std::string& path,
              SourceLocation caller) {
  throw Failure(errorCodeFor(operation, error),
                FailureContext{path, actionText(operation), error, os.reason(error)}, caller);
}

std::string errorLine(std::string_view text) {
  std::string line = kErrorLinePrefix;
  line.append(text);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return line + "\n";
}

std::string failedCallText(FileOperation operation, const std::string& reason) {
  return std::string(actionText(operation)) + ": " + reason;
}

std::string failedCallLine(FileOperation operation, const std::string& path,
                           const std::string& reason) {
  return errorLine(path + ": " + failedCallText(operation, reason));
}

void failOn(ErrorCode code, const std::string& subject, const std::string& action,
            SourceLocation caller) {
  throw Failure(code, FailureContext{subject, action, 0, {}}, caller);
}

}  // namespace tavlorn
