// The text list, as the all-files and new-files lists of BBSes have it:
// within 80 columns, a heading per area, each entry as its name, size and
// date with its description wrapped beside them; the catalogue's own bytes,
// CR LF.
#include <string>

#include "survey/entry_lines.h"
#include "survey/iso_time.h"
#include "survey/list_forms.h"

namespace tavlorn {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// No line is wider, so that a screen of 80 columns never wraps one.
constexpr std::size_t kWidth = 79;
// The name, a blank, the size right-aligned, a blank, the date, a blank.
constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kSizeWidth = 8;
constexpr std::size_t kDateWidth = 10;
constexpr std::size_t kDescriptionColumn = kNameWidth + 1 + kSizeWidth + 1 + kDateWidth + 1;
// 46 columns: a FILE_ID.DIZ (45 at most) keeps its shape.
constexpr std::size_t kDescriptionWidth = kWidth - kDescriptionColumn;

constexpr char kEscape = '\x1B';

// Where the escape sequence at `at` ends (see withoutEscapes): it takes no column.
std::size_t pastEscape(std::string_view bytes, std::size_t at) {
  ++at;
  if (at < bytes.size() && bytes[at] == '[') {
    ++at;
    while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x3F) ++at;
    if (at < bytes.size() && bytes[at] >= 0x40 && bytes[at] <= 0x7E) ++at;
  } else if (at < bytes.size() && bytes[at] >= 0x40 && bytes[at] <= 0x5F) {
    ++at;
  }
  return at;
}

// The columns `bytes` take: one a byte, none for an escape sequence.
std::size_t columnsOf(std::string_view bytes) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes[at] == kEscape) {
      at = pastEscape(bytes, at);
    } else {
      ++columns;
      ++at;
    }
  }
  return columns;
}

// The first piece of `line` that fits `width` columns, broken after the
// last blank that lets it fit (a word wider than the whole is cut); the
// rest, without the blanks at the break, is left in `line`.
std::string_view takePiece(std::string_view& line, std::size_t width) {
  std::size_t columns = 0;
  std::size_t at = 0;
  std::size_t lastBlank = std::string_view::npos;
  while (at < line.size()) {
    if (line[at] == kEscape) {
      at = pastEscape(line, at);
      continue;
    }
    if (columns == width) break;
    if (line[at] == ' ' && columns > 0) lastBlank = at;
    ++columns;
    ++at;
  }
  if (at >= line.size()) {
    const std::string_view piece = line;
    line = {};
    return piece;
  }
  // A blank right at the edge breaks there; else the last blank, if any.
  const std::size_t cut = line[at] == ' '                       ? at
                          : lastBlank != std::string_view::npos ? lastBlank
                                                                : at;
  const std::string_view piece = trimRight(line.substr(0, cut));
  line = trimLeft(line.substr(cut));
  return piece;
}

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
  explicit TextList(ViewOutput& out) : out_(out) {}

  void begin(const ListHeading& heading) override {
    if (heading.title.empty()) {
      out_.append(defaultTitle(heading));
    } else {
      line(heading.title);
    }
    out_.append(kLineEnd);
    const std::string made = isoTime(heading.made);
    out_.append("Made " + made.substr(0, 10) + " " + made.substr(11, 5) + " UTC");
    out_.append(kLineEnd);
  }

  void startArea(const AreaHeading& area) override {
    out_.append(kLineEnd);
    out_.append(std::string(kWidth, '-'));
    out_.append(kLineEnd);
    if (!area.title.empty()) {
      line(area.title);
      out_.append(kLineEnd);
    }
    out_.appendBytes(area.path);
    out_.append(": " + countsText(area.counts));
    out_.append(kLineEnd);
    out_.append(std::string(kWidth, '-'));
    out_.append(kLineEnd);
  }

  void entry(const ListedEntry& entry) override {
    out_.appendBytes(entry.name);
    std::size_t column = entry.name.size();
    if (column > kNameWidth) {
      // A long name has its line to itself.
      out_.append(kLineEnd);
      column = 0;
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
      if (columnsOf(rest) == 0) {
        if (onEntryLine) out_.append(trimRight(lead));
        out_.append(kLineEnd);
        onEntryLine = false;
        continue;
      }
      while (!rest.empty()) {
        out_.append(onEntryLine ? lead : indent);
        out_.append(" ");
        out_.appendBytes(takePiece(rest, kDescriptionWidth));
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
    out_.appendBytes(directory);
    out_.append(kLineEnd);
    out_.append("Passed over: ");
    out_.appendBytes(why);
    out_.append(kLineEnd);
    out_.flush();
  }

  void end(std::int64_t areas, const ListCounts& totals) override {
    out_.append(kLineEnd);
    out_.append(std::string(kWidth, '='));
    out_.append(kLineEnd);
    out_.append("Total: " + totalText(areas, totals, passedOver_));
    out_.append(kLineEnd);
    out_.flush();
  }

 private:
  // Catalogue bytes on a line of their own, cut to the width.
  void line(std::string_view bytes) {
    std::string_view rest = bytes;
    out_.appendBytes(takePiece(rest, kWidth));
  }

  ViewOutput& out_;
  std::vector<std::string_view> description_;
  std::int64_t passedOver_ = 0;
};

}  // namespace

std::unique_ptr<ListForm> textList(ViewOutput& out) {
  return std::make_unique<TextList>(out);
}

}  // namespace tavlorn
