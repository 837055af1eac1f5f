#include "catalogue/entry_format.h"

#include <cstring>
#include <string>

#include "basic/failure.h"
#include "basic/text.h"

namespace tavlorn {

namespace {

std::int64_t leadingDigits(std::string_view text) {
  std::int64_t count = 0;
  while (count < static_cast<std::int64_t>(text.size()) && text[count] >= '0' &&
         text[count] <= '9') {
    ++count;
  }
  return count;
}

bool isDateSeparator(std::string_view c) {
  return c == "/" || c == "\\" || c == "-";
}

// A field of `column` - 1 columns: the text padded with blanks. A text as
// long as the field or longer is written whole and followed by one blank, so
// that a name is never cut (the next run would read another name) nor glued
// to its description. The field is built from blanks(width - 2), so a field
// narrower than 2 fails as that negative count does; the switch that asked
// for it is named.
bool fieldFits(int column) {
  return std::int64_t{column} - 1 >= 2;
}

[[noreturn]] void failField(int column, const char* switchName) {
  throw Failure(
      ErrorCode::kIllegalFunctionCall,
      FailureContext{
          switchName + std::to_string(column), "leaves a field of fewer than 2 columns", 0, {}});
}

// The blanks after `text` in a field of `column` - 1 columns (one that fits).
std::size_t paddingOf(std::size_t text, int column) {
  const auto width = static_cast<std::size_t>(column - 1);
  return text < width ? width - text : 1;
}

void appendField(std::string& out, std::string_view text, int column, const char* switchName) {
  if (!fieldFits(column)) failField(column, switchName);
  out.append(text);
  out.append(paddingOf(text.size(), column), ' ');
}

// Bytes laid out into a part of `out` sized beforehand: plain stores, none of
// the checks a string makes on every append. A little room beyond the part
// lets a short run of blanks be stored in one piece of fixed size; finish()
// gives that room back.
class Layout {
 public:
  Layout(std::string& out, std::size_t size) : out_(out), end_(out.size() + size) {
    out.resize(end_ + kBlanks.size());
    at_ = out.data() + (end_ - size);
  }
  void put(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  // A line end: one or two bytes, stored as such rather than by a loop
  // over them or a call, since it ends every line.
  void end(std::string_view lineEnd) {
    if (lineEnd.size() > 2) return put(lineEnd);
    if (lineEnd.empty()) return;
    at_[0] = lineEnd[0];
    if (lineEnd.size() == 2) at_[1] = lineEnd[1];
    at_ += lineEnd.size();
  }
  void blanks(std::size_t count) {
    if (count <= kBlanks.size()) {
      std::memcpy(at_, kBlanks.data(), kBlanks.size());
    } else {
      std::memset(at_, ' ', count);
    }
    at_ += count;
  }
  void finish() { out_.resize(end_); }

 private:
  static constexpr std::string_view kBlanks = "                ";  // 16

  std::string& out_;
  std::size_t end_;
  char* at_;
};

// /S: a download counter ("[123]", not at the start) is taken out of the
// line, with the blanks before it; `before` and `after` are the parts that
// stay. False, and nothing set, when the line holds none.
[[gnu::always_inline]] inline bool splitAtCounter(std::string_view line, std::string_view& before,
                                                  std::string_view& after) {
  const std::int64_t a = findText(line, "[");
  const std::int64_t b = findText(line, "]");
  if (a == 0 || a > b) return false;
  const std::string_view inside = sliceText(line, a + 1, b - a - 1);
  if (leadingDigits(inside) != 3 || b - a != 4) return false;
  before = trimBoth(sliceText(line, 1, a - 1));
  after = sliceRest(line, b + 1);
  return true;
}

// /N: the line less a leading size and then a leading date; a part of `line`.
// Nothing removed, nothing trimmed.
[[gnu::always_inline]] inline std::string_view withoutSizeAndDate(std::string_view line) {
  std::string_view result = line;
  std::string_view s = trimBoth(result);
  const std::int64_t p = findText(s, " ") - 1;
  if (leadingDigits(s) == p) result = sliceRest(s, p + 2);
  s = trimBoth(result);
  if (isDateSeparator(sliceText(s, 3, 1)) && isDateSeparator(sliceText(s, 6, 1))) {
    result = trimBoth(sliceRest(s, 9));
  }
  return result;
}

// One entry laid out in three steps: its first line edited (where it may
// still fail with `out` as it was), the bytes measured up to the first field
// that cannot be laid out, and those bytes stored into one sized part of
// `out`. A failure at a field of the next column comes last, after the bytes
// that stand before it.
class EntryLayout {
 public:
  EntryLayout(const Settings& settings, std::string_view name,
              std::span<const std::string_view> lines, std::string_view lineEnd, std::string& out)
      : settings_(settings),
        name_(name),
        lines_(lines),
        lineEnd_(lineEnd),
        out_(out),
        start_(out.size()),
        joinedEnd_(start_) {}

  // An empty first line gives its place to the next; it would not be
  // written behind the others anyway. The edits are views into the line;
  // only a line that loses its counter is put together, behind what `out`
  // holds, and the entry laid out after it takes its place at the end.
  void editFirstLine() {
    if (lines_.size() > 1 && lines_[0].empty()) firstIndex_ = 1;
    std::string_view first = lines_.empty() ? std::string_view() : lines_[firstIndex_];
    std::string_view before, after;
    joined_ = settings_.stripCounters && splitAtCounter(first, before, after);
    if (joined_) first = std::string_view(out_.append(before).append(after)).substr(start_);
    if (settings_.stripSizeAndDate) first = withoutSizeAndDate(first);
    prefix_ = settings_.prefix ? settings_.prefix->size() + 1 : 0;
    // As joinText(joinText(prefix, " "), first) would, a line over the text limit fails.
    if (prefix_ > static_cast<std::size_t>(kMaxTextLength) ||
        prefix_ + first.size() > static_cast<std::size_t>(kMaxTextLength)) {
      out_.resize(start_);
      throw Failure(ErrorCode::kIllegalFunctionCall);
    }
    joinedEnd_ = out_.size();
    // Where the line was put together it is found again by its place, since
    // laying out may move what `out` holds.
    firstAt_ = joined_ ? static_cast<std::size_t>(first.data() - out_.data()) : 0;
    first_ = first;
    if (!fieldFits(settings_.firstColumn)) {
      out_.resize(start_);
      failField(settings_.firstColumn, "/F");
    }
  }

  // The bytes up to the first field of the next column that cannot be laid
  // out (it fails where it would stand, after what comes before it), or all.
  void measure() {
    nextFits_ = fieldFits(settings_.nextColumn);
    next_ = nextFits_ ? paddingOf(0, settings_.nextColumn) : 0;
    size_ = name_.size() + paddingOf(name_.size(), settings_.firstColumn);
    lastLine_ = firstIndex_;  // the lines after the first laid out end before it
    if (settings_.descriptionOnNextLine) {
      size_ += lineEnd_.size() + next_;
      failsAtNext_ = !nextFits_;
    }
    if (failsAtNext_) return;
    size_ += prefix_ + first_.size() + lineEnd_.size();
    for (lastLine_ = firstIndex_ + 1; lastLine_ < lines_.size(); ++lastLine_) {
      if (lines_[lastLine_].empty()) continue;
      if (!nextFits_) {
        failsAtNext_ = true;
        break;
      }
      size_ += next_ + lines_[lastLine_].size() + lineEnd_.size();
    }
  }

  void layOut() {
    Layout layout(out_, size_);
    layout.put(name_);
    layout.blanks(paddingOf(name_.size(), settings_.firstColumn));
    if (settings_.descriptionOnNextLine) {
      layout.end(lineEnd_);
      layout.blanks(next_);
    }
    if (!failsAtNext_ || !settings_.descriptionOnNextLine) {
      if (settings_.prefix) {
        layout.put(*settings_.prefix);
        layout.put(" ");
      }
      layout.put(joined_ ? std::string_view(out_.data() + firstAt_, first_.size()) : first_);
      layout.end(lineEnd_);
      for (std::size_t j = firstIndex_ + 1; j < lastLine_; ++j) {
        if (lines_[j].empty()) continue;
        layout.blanks(next_);
        layout.put(lines_[j]);
        layout.end(lineEnd_);
      }
    }
    layout.finish();
    out_.erase(start_, joinedEnd_ - start_);
    if (failsAtNext_) failField(settings_.nextColumn, "/D");
  }

 private:
  const Settings& settings_;
  std::string_view name_;
  std::span<const std::string_view> lines_;
  std::string_view lineEnd_;
  std::string& out_;
  const std::size_t start_;  // where the entry begins in `out`
  std::size_t joinedEnd_;    // the end of a first line put together there

  std::size_t firstIndex_ = 0;
  std::string_view first_;  // valid until laying out, when joined
  bool joined_ = false;
  std::size_t firstAt_ = 0;
  std::size_t prefix_ = 0;  // the prefix's bytes with its blank

  bool nextFits_ = true;
  std::size_t next_ = 0;  // the blanks before a line of the next column
  std::size_t size_ = 0;
  std::size_t lastLine_ = 0;
  bool failsAtNext_ = false;
};

}  // namespace

std::int64_t descriptionLength(std::span<const std::string_view> lines) {
  std::int64_t length = 0;
  for (std::string_view line : lines) length += static_cast<std::int64_t>(line.size());
  return length;
}

std::string_view strippedFirstLine(const Settings& settings, std::string_view line, Text& joined) {
  std::string_view before, after;
  if (settings.stripCounters && splitAtCounter(line, before, after)) {
    line = joined.assign(before).append(after);
  }
  return settings.stripSizeAndDate ? withoutSizeAndDate(line) : line;
}

bool laterEntriesMayFail(const Settings& settings) {
  return !fieldFits(settings.nextColumn) || settings.prefix.has_value();
}

std::int64_t formatEntry(const Settings& settings, std::string_view name,
                         std::span<const std::string_view> lines, std::string_view lineEnd,
                         std::string& out) {
  const std::int64_t length = descriptionLength(lines);
  if (settings.descriptionLimit && length > *settings.descriptionLimit) {
    appendField(out, name, settings.firstColumn, "/F");
    out.append(lineEnd);
    return length;
  }
  EntryLayout entry(settings, name, lines, lineEnd, out);
  entry.editFirstLine();
  entry.measure();
  entry.layOut();
  return length;
}

}  // namespace tavlorn
