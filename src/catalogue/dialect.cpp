#include "catalogue/dialect.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "catalogue/lines.h"

namespace tavlorn {

namespace {

// The marks that dialects put before the text of a further line.
bool isMark(char c) {
  return c == '|' || c == '+' || c == '>';
}

bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

// What a further line begins with before its text: blanks and tabs, then
// perhaps a mark and the blanks after it.
std::string_view leadOf(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && isBlankOrTab(line[at])) ++at;
  if (at < line.size() && isMark(line[at])) {
    ++at;
    while (at < line.size() && line[at] == ' ') ++at;
  }
  return line.substr(0, at);
}

// How often each small number was seen; larger ones are no column of a
// dialect and are not counted.
class Tally {
 public:
  void add(std::size_t value) {
    if (value < counts_.size()) ++counts_[value];
  }
  // The value seen most often (the smallest of equals), or 0 when none was.
  std::size_t mostCommon() const {
    std::size_t best = 0;
    for (std::size_t value = 1; value < counts_.size(); ++value) {
      if (counts_[value] > counts_[best]) best = value;
    }
    return best;
  }
  std::size_t count(std::size_t value) const { return value < counts_.size() ? counts_[value] : 0; }

 private:
  std::array<std::size_t, 256> counts_{};
};

// What the lines of a catalogue show of its dialect, read one at a time.
class DialectReader {
 public:
  void read(std::string_view raw) {
    const std::string_view text = trimRight(raw);
    if (isEntryLine(text)) {
      const std::string_view name = entryName(text);
      if (name.size() == raw.size()) return;  // nothing after the name shows a column
      const std::string_view rest = trimLeft(text.substr(name.size()));
      // A line without text shows its column where its blanks end.
      const std::size_t column = rest.empty() ? raw.size() + 1 : text.size() - rest.size() + 1;
      columns_.add(column);
      gaps_.add(column - 1 - name.size());
      starts_.push_back({name.size(), column});
      return;
    }
    // A line without text says nothing; one that begins with its text (an
    // ANSI line, a heading) shows no beginning that a new line could take:
    // written so, its text would begin an entry line.
    const std::string_view lead = leadOf(text);
    if (lead.empty() || lead.size() == text.size()) return;
    const std::size_t seen = ++leads_[std::string(lead)];
    if (seen > bestLeadCount_) {
      bestLeadCount_ = seen;
      bestLead_ = lead;
    }
  }

  // The first column, or the blanks after every name; left as they are
  // where no entry line shows either.
  void placeFirstLines(Dialect& dialect) const {
    const std::size_t column = columns_.mostCommon();
    const std::size_t gap = gaps_.mostCommon();
    if (column != 0 && columns_.count(column) >= gaps_.count(gap)) {
      dialect.firstColumn = static_cast<int>(column);
      // The blanks after the names too long for the field, where there are any.
      Tally longNames;
      for (const Start& start : starts_) {
        if (start.name + 1 >= column && start.column > column) {
          longNames.add(start.column - 1 - start.name);
        }
      }
      const std::size_t after = longNames.mostCommon();
      dialect.blanksAfterName = after == 0 ? 1 : static_cast<int>(after);
    } else if (gap != 0) {
      dialect.firstColumn = 0;
      dialect.blanksAfterName = static_cast<int>(gap);
    }
  }

  // The beginning of further lines, and their mark; under the first line
  // where no further line shows one.
  void placeFurtherLines(Dialect& dialect) const {
    if (bestLeadCount_ > 0) {
      dialect.continuation = bestLead_;
    } else if (dialect.firstColumn > 0) {
      dialect.continuation.assign(static_cast<std::size_t>(dialect.firstColumn - 1), ' ');
    }
    for (const char c : dialect.continuation) {
      if (isMark(c)) dialect.mark = c;
    }
    if (dialect.mark == 0 && dialect.continuation.find('\t') != std::string::npos) {
      dialect.mark = '\t';
    }
  }

 private:
  // Where an entry line's text starts, for the names that reach the most
  // common column or beyond: counted once that column is known.
  struct Start {
    std::size_t name;
    std::size_t column;
  };

  Tally columns_;  // where the first description lines start
  Tally gaps_;     // the blanks between a name and its description
  std::vector<Start> starts_;
  std::unordered_map<std::string, std::size_t> leads_;
  std::string bestLead_;
  std::size_t bestLeadCount_ = 0;
};

}  // namespace

std::size_t Dialect::continuationColumn() const {
  const std::size_t first = continuation.find_first_not_of(' ');
  return (first == std::string::npos ? continuation.size() : first) + 1;
}

std::size_t Dialect::blanksAfter(std::string_view name) const {
  const auto blanks = static_cast<std::size_t>(blanksAfterName);
  const std::size_t field = firstColumn > 0 ? static_cast<std::size_t>(firstColumn - 1) : 0;
  return name.size() + blanks < field ? field - name.size() : blanks;
}

bool beginsAsFurtherLine(std::string_view line) {
  return !line.empty() && (line.front() == '\t' || isMark(line.front()));
}

std::string_view withoutMark(std::string_view line, char mark) {
  std::size_t at = 0;
  while (at < line.size() && isBlankOrTab(line[at])) ++at;
  if (mark != 0 && mark != '\t' && at < line.size() && line[at] == mark) {
    ++at;
    while (at < line.size() && line[at] == ' ') ++at;
  }
  return line.substr(at);
}

Dialect detectDialect(const Catalogue& catalogue) {
  const FileImage& image = catalogue.image;
  DialectReader reader;
  Text scratch;
  for (std::size_t line = catalogue.headerEnd; line < image.lineCount(); ++line) {
    reader.read(imageLine(image, line, scratch));
  }
  Dialect dialect;
  dialect.lineFeedEnds = image.lineFeedEnds;
  reader.placeFirstLines(dialect);
  reader.placeFurtherLines(dialect);
  return dialect;
}

}  // namespace tavlorn
