// How a catalogue job edits and lays out the catalogue: the decoded switches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "basic/text.h"
#include "catalogue/records.h"

namespace tavlorn {

// How the entries of a catalogue are laid out.
enum class Layout {
  kColumns,  // each entry anew, in the columns of /F and /D (PR: the first line below the name)
  kKeep,     // --layout=keep: each line as the catalogue holds it; new lines in its own dialect
};

struct Settings {
  bool existOnly = false;                     // /E: keep only entries whose file is present
  bool descriptionOnNextLine = false;         // PR: the first description line below the name
  bool stripSizeAndDate = false;              // /N
  bool stripCounters = false;                 // /S
  int firstColumn = 14;                       // /Fn: the column of the first description line
  int nextColumn = 14;                        // /Dn: the column of description lines 2 and on
  std::optional<int> descriptionLimit;        // /Kn: longer descriptions are dropped
  std::optional<Text> prefix;                 // /T"text"
  std::optional<std::string> extraLinesFile;  // /Cfilename
  bool addNew = false;         // --add-new: an entry for every file the catalogue does not list
  int capacity = kMaxEntries;  // --max-entries: the entries one catalogue may hold
  bool refill = false;         // --refill: descriptions for the listed entries that have none
  std::vector<std::string> excluded;  // --exclude: names never taken for uploads
  Layout layout = Layout::kColumns;   // --layout
  // --min-age: an upload that nothing shows whole is added only once it has
  // been left unchanged this long.
  int minAgeMinutes = kMinAgeMinutes;
};

}  // namespace tavlorn
