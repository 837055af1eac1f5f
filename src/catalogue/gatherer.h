// Collecting one entry's description lines, with the lines of the /C file.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/records.h"
#include "files/files.h"
#include "files/line_reader.h"

namespace tavlorn {

class DescriptionGatherer {
 public:
  // `extraLinesFile` is read once, when the first entry is gathered: a
  // missing file fails there, after the new catalogue was created and before
  // any entry is written.
  DescriptionGatherer(const FileImage& catalogue, Files& files,
                      const std::optional<std::string>& extraLinesFile);

  // The text of the entry's line, then its continuation lines, then the /C
  // lines merged in: a /C line equal to a line held replaces it and drops
  // every line after it. For a file described by its sources, their lines
  // as they were taken, so that a drawing keeps its shape. At least one
  // line. The lines are views into the catalogue, the upload or the /C
  // lines, valid until the next call.
  std::span<const std::string_view> gather(const Entry& entry);
  // descriptionLength(gather(entry)), for an entry that is only measured:
  // a plain catalogue's lines are counted where they stand, not gathered.
  std::int64_t measure(const Entry& entry);

  // Of the lines the last gather gave an entry of the catalogue, how many
  // lead them that are the catalogue's own, each in its place: its entry
  // line's text, then its continuation lines in order, as far as no /C line
  // took their place. (Of a file described by its sources, none are.)
  std::size_t ownLines() const { return extraLinesFile_ ? own_ : lines_.size(); }

  // A held line is compared with the /C lines less `mark` and the blanks
  // around it (see withoutMark): the further lines of a dialect that marks
  // them are written so.
  void compareWithoutMark(char mark) { mark_ = mark; }

 private:
  // Hands each description line of the catalogue's entry, as `lineAt`
  // reads it, to `take`.
  template <typename LineAt, typename Take>
  void eachLine(const Entry& entry, const LineAt& lineAt, const Take& take);
  // Line `index` of a catalogue that is not plain, in a scratch text of its
  // own (the next line's place), so that it lasts until the next gather.
  std::string_view scratchLine(std::size_t index);
  const std::vector<Text>& extraLines();

  const FileImage& catalogue_;
  Files& files_;
  const std::optional<std::string>& extraLinesFile_;
  std::optional<std::vector<Text>> extraLines_;
  // Never shrunk, so that their storage is reused from entry to entry.
  std::vector<std::string_view> lines_;
  std::size_t own_ = 0;  // with /C: ownLines()
  char mark_ = 0;
  // The catalogue's lines where it is plain; they need no scratch text.
  std::optional<PlainLines> plain_;
  // A deque, so that a view into a scratch text outlives the growth of the rest.
  std::deque<Text> scratch_;
};

}  // namespace tavlorn
