// The decoded switches of the command line.
#pragma once

#include <string>

#include "primitives/text.h"

namespace tavlorn {

// Flags are 0 (off) or -1 (on); values are 16-bit whole numbers.
struct Options {
  int existOnly = 0;              // /E: keep only entries whose file is present
  int descriptionOnNextLine = 0;  // PR: first description line below the name
  int stripSizeAndDate = 0;       // /N
  int allDirectories = 0;         // /ALL: tree mode
  int stripCounters = 0;          // /S
  int nextColumn = 14;            // /Dn: column of description lines 2 and on
  int descriptionLimit = 0;       // /Kn
  int dropLongDescriptions = 0;   // /K
  int firstColumn = 14;           // /Fn: column of the first description line
  Text prefixText;                // /T"text"
  int addPrefix = 0;
  Text extraLinesFile;  // /Cfilename
  int addExtraLines = 0;
  int catalogueNotFound = 0;  // set by the dispatch, read by the help screen
};

// Decodes every switch found anywhere in `commandText` (already upper-cased);
// the first occurrence of each counts. Numbers that do not fit 16 bits fail
// with "Overflow".
Options parseOptions(std::string_view commandText);

}  // namespace tavlorn
