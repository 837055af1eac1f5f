// Entries laid out as the catalogue holds them (--layout=keep): its own
// lines as they were read, and the lines it did not hold in its dialect.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "basic/text.h"
#include "catalogue/dialect.h"
#include "catalogue/records.h"
#include "catalogue/settings.h"

namespace tavlorn {

class KeptLayout {
 public:
  // The dialect of `catalogue` is read when a line first needs it.
  KeptLayout(const Settings& settings, const Catalogue& catalogue);

  // Appends the entry's lines, each ending in `lineEnd`, to `out`, and
  // returns the description's length (as formatEntry measures it). `lines`
  // are the gathered ones, the first `ownLines` of them the catalogue's own
  // (DescriptionGatherer::ownLines; a file described by its sources has
  // none). The entry line stays as it was read unless an edit (/S, /N, /T)
  // changes its text, which then stands where the old text stood; the
  // catalogue's further lines stay as they were read, empty ones and
  // trailing blanks included; under /K a description over the limit is
  // dropped and the name stands alone. A file described by its sources, and
  // the lines of /C, are laid out in the dialect: the first line in its
  // first column, each further line behind the dialect's beginning of one.
  // No line moves up into an empty first line.
  std::int64_t write(const Entry& entry, std::span<const std::string_view> lines,
                     std::size_t ownLines, std::string_view lineEnd, Text& out);

  const Dialect& dialect();

 private:
  // The first line as /S, /N and /T edit it; fails as formatEntry does
  // where the prefixed line would be too long.
  std::string_view edited(std::string_view first);
  // What stands before `text`, the first line's text, on an entry line as
  // read: the name and the blanks after it (all of them where the line has
  // no text), or the name and the dialect's blanks where no blank follows it.
  std::string_view leadOf(std::string_view entryLine, std::string_view text);
  // Appends lines `from` to `to` (not included) as they were read, each
  // ending in `lineEnd`.
  void appendLines(std::size_t from, std::size_t to, std::string_view lineEnd, Text& out);
  // Whether every line of the image is its bytes up to `lineEnd` (the last
  // one perhaps without an end): its lines can then be copied as they lie.
  bool endsEveryLineAlike(std::string_view lineEnd) const;

  const Settings& settings_;
  const Catalogue& catalogue_;
  std::optional<Dialect> dialect_;
  std::optional<bool> alike_;  // endsEveryLineAlike, asked once
  Text line_;                  // an entry line that is not plain
  Text further_;               // a further line that is not plain
  Text joined_;                // a first line less its counter
  Text prefixed_;              // a first line behind the /T text
  Text lead_;                  // a name and the dialect's blanks
};

}  // namespace tavlorn
