#include "support/recording_calls.h"

namespace tavlorn::testing {

bool RecordingCalls::intercept(const Call& call) {
  CallRecord record{call.kind, call.path ? *call.path : std::string(), call.creates, false};
  // The real call, past the faults: noting must not change what is noted.
  FileStatus status;
  const bool ofHandle = call.kind == CallKind::kSync || call.kind == CallKind::kClose;
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): past FaultyCalls on purpose, as said above
  if (ofHandle && call.handle >= 0 && SystemCalls::statusOf(call.handle, status) == 0) {
    record.directory = status.kind == FileKind::kDirectory;
  }
  records_.push_back(std::move(record));
  return FaultyCalls::intercept(call);
}

}  // namespace tavlorn::testing
