// The text list, as the all-files and new-files lists of BBSes have it:
// within 80 columns, a heading per area, each entry as its name, size and
// date with its description wrapped beside them; the catalogue's own bytes,
// CR LF.
#include <string>

#include "survey/entry_lines.h"
#include "survey/iso_time.h"
#include "survey/list_forms.h"
#include "survey/text_forms.h"

namespace tavlorn {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// No line is wider, so that a screen of 80 columns never wraps one.
constexpr std::size_t kWidth = 79;
// The name, a blank, the size right-aligned, a blank, the date, a blank.
constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kSizeWidth = 8;
constexpr std::size_t kDateWidth = 10;
// The description from there to the width, 46 columns: a FILE_ID.DIZ (45 at
// most) keeps its shape.
constexpr std::size_t kDescriptionColumn = kNameWidth + 1 + kSizeWidth + 1 + kDateWidth + 1;

constexpr char kEscape = '\x1B';
constexpr char kTab = '\t';
// A tab moves to the next multiple of 8 columns from the line's start, as
// on a screen or a printer; the list writes it as the blanks it moves over.
constexpr std::size_t kTabStop = 8;

bool isBlank(char c) {
  return c == ' ' || c == kTab;
}

std::string_view trimBlanksLeft(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimBlanksRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

// One step over shown bytes: the byte or escape sequence at a place, and
// the column after it.
struct Step {
  std::size_t end = 0;
  std::size_t column = 0;
};

// How many columns shown bytes take: one a byte, a tab up to the next stop;
// an escape sequence of ANSI screens none where the bytes go out as they are
// (a screen that reads them draws nothing for them), one a byte where they
// are shown as characters.
class Columns {
 public:
  explicit Columns(bool escapesRaw) : escapesRaw_(escapesRaw) {}

  Step step(std::string_view bytes, std::size_t at, std::size_t column) const {
    const char c = bytes[at];
    if (c == kTab) return {at + 1, (column / kTabStop + 1) * kTabStop};
    if (c == kEscape && escapesRaw_) return {pastEscape(bytes, at), column};
    return {at + 1, column + 1};
  }

  // The column that `bytes` shown from `column` end at.
  std::size_t after(std::string_view bytes, std::size_t column) const {
    for (std::size_t at = 0; at < bytes.size();) {
      const Step next = step(bytes, at, column);
      at = next.end;
      column = next.column;
    }
    return column;
  }

  // Whether `bytes` show nothing: blanks, tabs and escape sequences alone.
  bool showNothing(std::string_view bytes) const {
    for (std::size_t at = 0; at < bytes.size();) {
      if (!isBlank(bytes[at]) && (bytes[at] != kEscape || !escapesRaw_)) return false;
      at = step(bytes, at, 0).end;
    }
    return true;
  }

  // The first piece of `line` that fits from `column` to the width, broken
  // at the last blank that lets it fit (with `atSlashes`, also after a "/":
  // a path); a word wider than the rest is cut. The rest, without the blanks
  // at the break, is left in `line`. Every piece takes a byte at least.
  std::string_view takePiece(std::string_view& line, std::size_t column,
                             bool atSlashes = false) const {
    std::size_t at = 0;
    std::size_t lastBreak = std::string_view::npos;
    bool words = false;  // something other than blanks before `at`
    while (at < line.size()) {
      const Step next = step(line, at, column);
      if (next.column > kWidth) break;
      if (isBlank(line[at])) {
        if (words) lastBreak = at;
      } else {
        words = true;
        if (atSlashes && line[at] == '/') lastBreak = next.end;
      }
      at = next.end;
      column = next.column;
    }
    if (at >= line.size()) {
      const std::string_view piece = trimBlanksRight(line);
      line = {};
      return piece;
    }
    // A blank right at the edge breaks there; else the last break, if any.
    std::size_t cut = isBlank(line[at]) ? at : lastBreak != std::string_view::npos ? lastBreak : at;
    if (cut == 0) cut = step(line, 0, column).end;
    const std::string_view piece = trimBlanksRight(line.substr(0, cut));
    line = trimBlanksLeft(line.substr(cut));
    return piece;
  }

 private:
  bool escapesRaw_;
};

std::string rightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The size in its column: the bytes, or whole megabytes when they do not fit.
std::string sizeText(const ListedFile& file) {
  if (!file.present) return "missing";
  std::string bytes = std::to_string(file.size);
  if (bytes.size() <= kSizeWidth) return bytes;
  return std::to_string((file.size + (1 << 20) - 1) >> 20) + "M";
}

class TextList : public ListForm {
 public:
  explicit TextList(ViewOutput& out) : out_(out), columns_(!out.showsGlyphs()) {}

  void begin(const ListHeading& heading) override {
    if (heading.title.empty()) {
      out_.append(defaultTitle(heading));
      out_.append(kLineEnd);
    } else {
      lines(heading.title, Shown::kBytes);
    }
    if (const std::string days = newDaysLine(heading); !days.empty()) {
      out_.append(days);
      out_.append(kLineEnd);
    }
    const std::string made = isoTime(heading.made);
    out_.append("Made " + made.substr(0, 10) + " " + made.substr(11, 5) + " UTC");
    out_.append(kLineEnd);
  }

  void startArea(const AreaHeading& area) override {
    out_.append(kLineEnd);
    out_.append(std::string(kWidth, '-'));
    out_.append(kLineEnd);
    if (!area.title.empty()) lines(area.title, Shown::kBytes);
    const std::string counts = countsText(area.counts);
    if (area.path.size() + 2 + counts.size() <= kWidth) {
      out_.appendFileSystemText(area.path);
      out_.append(": " + counts);
      out_.append(kLineEnd);
    } else {
      // A deep path has its lines to itself, broken after a "/".
      lines(std::string(area.path) + ":", Shown::kPath);
      out_.append("  " + counts);
      out_.append(kLineEnd);
    }
    if (area.onlyFirst) {
      out_.append("Only the first " + std::to_string(*area.onlyFirst) +
                  " entries: the catalogue holds more than the entry table");
      out_.append(kLineEnd);
    }
    out_.append(std::string(kWidth, '-'));
    out_.append(kLineEnd);
  }

  void entry(const ListedEntry& entry) override {
    std::size_t column = columns_.after(entry.name, 0);
    if (column > kNameWidth) {
      // A long name has its line to itself (its lines, when wider than that).
      lines(entry.name, Shown::kBytes);
      column = 0;
    } else {
      write(entry.name, 0);
    }
    const ListedFile& file = entry.file;
    std::string lead(kNameWidth - column + 1, ' ');
    lead += rightAligned(sizeText(file), kSizeWidth);
    lead += ' ';
    lead += file.present ? isoDate(file.modified) : std::string(kDateWidth, ' ');
    const std::string indent(kDescriptionColumn - 1, ' ');
    bool onEntryLine = true;
    descriptionOf(entry.lines, description_);
    for (std::string_view rest : description_) {
      if (columns_.showNothing(rest)) {
        if (onEntryLine) out_.append(trimRight(lead));
        out_.append(kLineEnd);
        onEntryLine = false;
        continue;
      }
      while (!rest.empty()) {
        out_.append(onEntryLine ? lead : indent);
        out_.append(" ");
        write(columns_.takePiece(rest, kDescriptionColumn), kDescriptionColumn);
        out_.append(kLineEnd);
        onEntryLine = false;
      }
    }
    if (onEntryLine) {
      out_.append(trimRight(lead));
      out_.append(kLineEnd);
    }
    out_.flushWhenLarge();
  }

  void endArea(const ListCounts&) override { out_.flush(); }

  // In the place of the directory's areas, headed as an area is.
  void passedOver(std::string_view directory, std::string_view why) override {
    ++passedOver_;
    out_.append(kLineEnd);
    out_.append(std::string(kWidth, '-'));
    out_.append(kLineEnd);
    lines(directory, Shown::kPath);
    lines("Passed over: " + std::string(why), Shown::kPath, kPassedOverIndent);
    out_.flush();
  }

  void end(std::int64_t areas, const ListCounts& totals) override {
    out_.append(kLineEnd);
    out_.append(std::string(kWidth, '='));
    out_.append(kLineEnd);
    lines("Total: " + totalText(areas, totals, passedOver_), Shown::kPath, kTotalIndent);
    out_.flush();
  }

 private:
  // What the bytes of a line are: catalogue bytes, or a text from the file
  // system (a path, a reason that names one) and the list's own words.
  enum class Shown { kBytes, kPath };
  // Where the further lines of a wrapped "Passed over: " and "Total: " begin.
  static constexpr std::size_t kPassedOverIndent = 13;
  static constexpr std::size_t kTotalIndent = 7;

  // `bytes` shown from `column`, each tab as the blanks it moves over.
  void write(std::string_view bytes, std::size_t column, Shown shown = Shown::kBytes) {
    const auto append = [&](std::string_view part) {
      if (shown == Shown::kPath) {
        out_.appendFileSystemText(part);
      } else {
        out_.appendBytes(part);
      }
    };
    for (std::size_t tab = bytes.find(kTab); tab != std::string_view::npos;
         tab = bytes.find(kTab)) {
      const std::string_view before = bytes.substr(0, tab);
      append(before);
      const std::size_t at = columns_.after(before, column);
      column = columns_.step(bytes, tab, at).column;
      out_.append(std::string(column - at, ' '));
      bytes.remove_prefix(tab + 1);
    }
    append(bytes);
  }

  // `text` on lines of its own within the width, the further ones begun
  // `indent` columns in; a path broken after a "/" where it has no blank.
  void lines(std::string_view text, Shown shown, std::size_t indent = 0) {
    std::string_view rest = text;
    std::size_t column = 0;
    while (!rest.empty()) {
      if (column > 0) out_.append(std::string(column, ' '));
      write(columns_.takePiece(rest, column, shown == Shown::kPath), column, shown);
      out_.append(kLineEnd);
      column = indent;
    }
  }

  ViewOutput& out_;
  Columns columns_;
  std::vector<std::string_view> description_;
  std::int64_t passedOver_ = 0;
};

}  // namespace

std::unique_ptr<ListForm> textList(ViewOutput& out) {
  return std::make_unique<TextList>(out);
}

}  // namespace tavlorn
