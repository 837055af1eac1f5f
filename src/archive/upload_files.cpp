#include "archive/upload_files.h"

#include <cerrno>

namespace tavlorn {

std::string changedSinceListed(SystemCalls& os, int handle, const FileStatus& listed) {
  FileStatus now;
  if (os.statusOf(handle, now) != 0) return os.reason(errno);
  // Where the listing could not tell the file's identity (Windows, for a file
  // open elsewhere without sharing), size and time must do.
  const bool sameFile =
      listed.identity == 0 || (now.identity == listed.identity && now.device == listed.device);
  const bool same = now.kind == FileKind::kRegular && now.size == listed.size &&
                    now.modified == listed.modified && sameFile;
  return same ? std::string() : kChangedWhileRead;
}

}  // namespace tavlorn
