// System calls that, besides failing on request, note every call in order,
// so that a test can tell what the k-th call of a run was.
#pragma once

#include <string>
#include <vector>

#include "support/faulty_calls.h"

namespace tavlorn::testing {

struct CallRecord {
  CallKind kind;
  std::string path;        // for the calls that take one
  bool creates = false;    // an open that creates a file for writing
  bool directory = false;  // sync and close: the handle is a directory's
};

class RecordingCalls : public FaultyCalls {
 public:
  const std::vector<CallRecord>& records() const { return records_; }

 protected:
  bool intercept(const Call& call) override;

 private:
  std::vector<CallRecord> records_;
};

// The number of descriptors the process holds open.
int openDescriptorCount();

}  // namespace tavlorn::testing
