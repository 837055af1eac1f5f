// The records of a catalogue job, and the totals that last across the jobs of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "basic/text.h"
#include "files/line_reader.h"

namespace tavlorn {

// The entries one catalogue may hold, unless --max-entries says otherwise,
// and the most it may say.
inline constexpr int kMaxEntries = 3300;
inline constexpr int kMostEntries = 1000000;

// How long an upload that nothing shows whole must have been left unchanged
// before --add-new takes it, unless --min-age says otherwise, and the most
// it may say: a week.
inline constexpr int kMinAgeMinutes = 10;
inline constexpr int kMostMinAgeMinutes = 7 * 24 * 60;

// A file of the catalogue's directory with the description that its
// sources (.TIC, DESCRIPT.ION, its archive) give it, which may be none.
// --add-new makes one for each new file it adds, named as the directory
// spells the file; --refill makes one for each listed entry whose blank
// description it fills in, named as the entry is listed.
struct DescribedFile {
  Text name;
  std::vector<Text> lines;
};

// Where a file's description came from.
enum class DescriptionSource {
  kNone,  // no source gave one
  kTic,   // a .TIC file that names it
  kDescriptIon,
  kArchive,  // the FILE_ID.DIZ or DESC.SDI of its archive
};

// What became of one file that --add-new found unlisted, for the run's
// summary: the lines on standard error about it, told as one record.
struct UploadStory {
  enum class Outcome {
    kAdded,       // with the description of `source`
    kAddedBlank,  // added without a description
    kLeft,        // not added this run; a later run tries again
    kNotTaken,    // never added as it is: its name, or where it leads
  };
  Text name;
  Outcome outcome = Outcome::kAdded;
  DescriptionSource source = DescriptionSource::kNone;
  // What the lines about it said, "; " between them; empty where none did.
  std::string reason = {};
};

struct Entry {
  Text name;
  std::size_t line;  // the index of its entry line in the catalogue's image
  // Where the description comes from the file's sources rather than from
  // the catalogue's lines: a file that --add-new adds (it has no entry line
  // yet), or an entry whose blank description --refill fills in.
  const DescribedFile* described = nullptr;
};

struct JobCounts {
  std::int32_t found = 0;           // distinct names read
  std::int32_t missing = 0;         // of them, dropped by /E
  std::int32_t duplicates = 0;      // entry lines of a name held already, dropped
  std::int32_t headerLines = 0;     // lines before the first entry line
  std::int32_t newFiles = 0;        // files --add-new found unlisted, before any was read
  std::int32_t added = 0;           // entries of new files (--add-new)
  std::int32_t postponed = 0;       // new files left for a later run (see Description)
  std::int32_t refilled = 0;        // descriptions filled in (--refill)
  std::int32_t blanksLeft = 0;      // blanks --refill left for a later run
  std::int32_t kept = 0;            // entries of the catalogue read that are written again
  std::int32_t droppedByLimit = 0;  // descriptions dropped by /K
};

// One catalogue as the job reads it: its bytes, where its header ends (the
// lines before the first entry line belong to no entry and are kept on top),
// its entries and their counts.
struct Catalogue {
  FileImage image;
  std::size_t headerEnd = 0;  // the index of the first entry line, or the count of lines
  std::vector<Entry> entries;
  JobCounts counts;
  // The files --add-new adds; the entries of added files point into it.
  std::vector<DescribedFile> uploads;
  // The descriptions --refill gives; the entries filled in point into it.
  std::vector<DescribedFile> refills;
  // There was none, or an empty one: --add-new makes it, without a backup.
  bool madeAnew = false;
  // The entries the table holds at most.
  std::size_t capacity = kMaxEntries;

  // No further entry fits the table.
  bool full() const { return entries.size() >= capacity; }
};

// Grow over every catalogue of a run and are never reset.
struct RunTotals {
  std::int32_t processedCount = 0;
  std::int64_t longestDescription = 0;
  JobCounts lastJob;  // the counts of the job that ran last, for whoever looks afterwards
};

// What a job that ran to its end (kDone) did with its catalogue.
enum class JobOutcome {
  kChanged,
  kUnchanged,  // the new catalogue is byte for byte the old one
  kMadeAnew,   // --add-new made it where there was none
  kDeleted,    // it would hold no line at all
};

// The outcome in the words of the summary and the history's commit.
constexpr std::string_view outcomeName(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::kChanged: return "changed";
    case JobOutcome::kUnchanged: return "unchanged";
    case JobOutcome::kMadeAnew: return "made anew";
    case JobOutcome::kDeleted: return "deleted";
  }
  return "changed";
}

enum class JobResult {
  kDone,
  kNoCatalogue,  // none, and no file to make one of (--add-new)
  kTableFull,    // nothing was written
  kLeftAsItIs,   // done, but a catalogue was left as it is
  // Done, but new files that could not be described, or blanks that could
  // not be filled in, were left for a later run.
  kUploadsLeft,
  kFailed,  // the job failed, and the walk went on (--keep-going, a preview)
};

// The result that stands for a walk that met both: a failure before a full
// table before a catalogue left as it is before a normal end.
inline JobResult graverResult(JobResult a, JobResult b) {
  const auto rank = [](JobResult result) {
    switch (result) {
      case JobResult::kFailed: return 3;
      case JobResult::kTableFull: return 2;
      case JobResult::kLeftAsItIs:
      case JobResult::kUploadsLeft: return 1;
      case JobResult::kDone:
      case JobResult::kNoCatalogue: return 0;
    }
    return 0;
  };
  return rank(b) > rank(a) ? b : a;
}

}  // namespace tavlorn
