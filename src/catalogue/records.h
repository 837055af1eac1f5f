// The records of a catalogue job, and the totals that last across the jobs of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dos/text.h"

namespace tavlorn {

// The entries one catalogue may hold.
inline constexpr int kMaxEntries = 3300;

struct Entry {
  Text name;
  std::size_t offset;  // of the first byte of its entry line in the catalogue
};

struct JobCounts {
  std::int32_t found = 0;    // distinct names read
  std::int32_t missing = 0;  // of them, dropped by /E
};

// Grow over every catalogue of a run and are never reset.
struct RunTotals {
  std::int32_t processedCount = 0;
  std::int64_t longestDescription = 0;
};

enum class JobResult {
  kDone,
  kTableFull,   // nothing was written
  kLeftAsItIs,  // done, but a catalogue was left as it is
};

}  // namespace tavlorn
