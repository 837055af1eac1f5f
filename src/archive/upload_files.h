// Reading an upload that was listed before: whether it is still the file
// listed. Nothing here throws.
#pragma once

#include <string>

#include "platform/system_calls.h"

namespace tavlorn {

// The words for an upload that is not the file listed any more, or that
// changed while it was read.
inline constexpr char kChangedWhileRead[] = "it changed while it was read";

// Why the file open as `handle` is no longer the regular file that `listed`
// describes (a status call made before it was opened): another kind, size or
// time, or another file (where the system tells files apart); empty when it
// is the same. One status call.
std::string changedSinceListed(SystemCalls& os, int handle, const FileStatus& listed);

}  // namespace tavlorn
