// The records of a catalogue job, and the totals that last across the jobs of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "basic/text.h"

namespace tavlorn {

// The entries one catalogue may hold.
inline constexpr int kMaxEntries = 3300;

struct Entry {
  Text name;
  std::size_t offset;  // of the first byte of its entry line in the catalogue
  // For a file --add-new adds: its description (there is no entry line).
  const std::vector<Text>* upload = nullptr;
};

struct JobCounts {
  std::int32_t found = 0;        // distinct names read
  std::int32_t missing = 0;      // of them, dropped by /E
  std::int32_t duplicates = 0;   // entry lines of a name held already, dropped
  std::int32_t headerLines = 0;  // lines before the first entry line
  std::int32_t added = 0;        // entries of new files (--add-new)
  std::int32_t kept = 0;         // entries written
};

// The lines before the first entry line of a catalogue (headers: empty lines
// and lines that begin with a blank) belong to no entry; they are kept on top.
struct Header {
  std::size_t end = 0;  // the offset of the first entry line, or the catalogue's end
};

// Grow over every catalogue of a run and are never reset.
struct RunTotals {
  std::int32_t processedCount = 0;
  std::int64_t longestDescription = 0;
  JobCounts lastJob;  // the counts of the job that ran last, for whoever looks afterwards
};

enum class JobResult {
  kDone,
  kNoCatalogue,  // none, and no file to make one of (--add-new)
  kTableFull,    // nothing was written
  kLeftAsItIs,   // done, but a catalogue was left as it is
};

}  // namespace tavlorn
