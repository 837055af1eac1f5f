// How a catalogue lays out its own entries, read from its lines: where new
// lines go under --layout=keep, and what --report=json shows of each area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue/records.h"

namespace tavlorn {

struct Dialect {
  // The column (from 1) at which the first description line most often
  // starts; 0 where the names set it instead: each followed by
  // `blanksAfterName` blanks, wherever it ends.
  int firstColumn = 14;
  // The blanks after a name that reaches the first column or beyond it.
  int blanksAfterName = 1;
  // What a further line of a description begins with, its text following:
  // blanks or tabs, then perhaps a mark and the blanks after it; never
  // empty, so that a line written so never begins an entry line.
  std::string continuation = std::string(13, ' ');
  // The mark of further lines ('|', '+', '>', or a tab), 0 where they have none.
  char mark = 0;
  bool lineFeedEnds = false;  // LF line ends rather than CR LF

  // Where a further line's mark stands, or its text where it has no mark.
  std::size_t continuationColumn() const;
  // Where a further line's text starts.
  std::size_t textColumn() const { return continuation.size() + 1; }
  // The blanks between `name` and its first description line.
  std::size_t blanksAfter(std::string_view name) const;
};

// The dialect of `catalogue`'s entries: the most common first column of the
// entry lines (an entry line without text counts where its trailing blanks
// end), or, where more of them share the blanks after their names than a
// column, those blanks; the most common beginning of the further lines.
// What the catalogue does not show stays as in the layout of the columns,
// the further lines then under the first. One pass over the lines.
Dialect detectDialect(const Catalogue& catalogue);

// Whether `line` begins as a dialect's further lines do, with a tab or a
// mark ('|', '+', '>'), rather than as a heading or a drawing does.
bool beginsAsFurtherLine(std::string_view line);

// A further line's text as a reader of the dialect takes it: less the
// blanks and tabs it begins with, and less `mark` and the blanks after it
// where it begins with that mark.
std::string_view withoutMark(std::string_view line, char mark);

}  // namespace tavlorn
