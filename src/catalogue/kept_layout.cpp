#include "catalogue/kept_layout.h"

#include <algorithm>

#include "basic/failure.h"
#include "catalogue/entry_format.h"
#include "catalogue/lines.h"

namespace tavlorn {

KeptLayout::KeptLayout(const Settings& settings, const Catalogue& catalogue)
    : settings_(settings), catalogue_(catalogue) {}

const Dialect& KeptLayout::dialect() {
  if (!dialect_) dialect_ = detectDialect(catalogue_);
  return *dialect_;
}

std::string_view KeptLayout::edited(std::string_view first) {
  std::string_view line = strippedFirstLine(settings_, first, joined_);
  if (settings_.prefix) {
    // As joinText(joinText(prefix, " "), first) would, a line over the text limit fails.
    const std::size_t prefix = settings_.prefix->size() + 1;
    if (prefix > static_cast<std::size_t>(kMaxTextLength) ||
        prefix + line.size() > static_cast<std::size_t>(kMaxTextLength)) {
      throw Failure(ErrorCode::kIllegalFunctionCall);
    }
    line = prefixed_.assign(*settings_.prefix).append(" ").append(line);
  }
  return line;
}

std::string_view KeptLayout::leadOf(std::string_view entryLine, std::string_view text) {
  if (!text.empty()) {
    return entryLine.substr(0, static_cast<std::size_t>(text.data() - entryLine.data()));
  }
  const std::string_view name = entryName(entryLine);
  if (name.size() < entryLine.size()) return entryLine;
  return lead_.assign(name).append(dialect().blanksAfter(name), ' ');
}

bool KeptLayout::endsEveryLineAlike(std::string_view lineEnd) const {
  const FileImage& image = catalogue_.image;
  if (!image.plain) return false;
  const char* data = image.bytes.data();
  const std::size_t lines = image.lineCount();
  const bool carriageReturns = lineEnd.size() == 2;
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t start = image.lineStarts[line];
    const std::size_t stop = image.lineStarts[line + 1];
    const char last = data[stop - 1];  // a line holds its end, or a byte
    if (last == '\n' && (!carriageReturns || (stop - start >= 2 && data[stop - 2] == '\r'))) {
      continue;
    }
    // The last line may have no end; the new catalogue gives it one.
    if (line + 1 == lines && last != '\n' && last != '\r') break;
    return false;
  }
  return true;
}

void KeptLayout::appendLines(std::size_t from, std::size_t to, std::string_view lineEnd,
                             Text& out) {
  if (from >= to) return;
  const FileImage& image = catalogue_.image;
  if (!alike_) alike_ = endsEveryLineAlike(lineEnd);
  if (*alike_) {
    // The lines with their ends, as they lie in the image.
    const std::size_t start = image.lineStarts[from];
    const std::size_t stop = image.lineStarts[to];
    out.append(image.bytes.data() + start, stop - start);
    if (image.bytes[stop - 1] != '\n') out.append(lineEnd);
    return;
  }
  for (std::size_t line = from; line < to; ++line) {
    out.append(imageLine(image, line, further_)).append(lineEnd);
  }
}

std::int64_t KeptLayout::write(const Entry& entry, std::span<const std::string_view> lines,
                               std::size_t ownLines, std::string_view lineEnd, Text& out) {
  const std::int64_t length = descriptionLength(lines);
  if (settings_.descriptionLimit && length > *settings_.descriptionLimit) {
    out.append(entry.name).append(lineEnd);
    return length;
  }
  const std::string_view first = lines.empty() ? std::string_view() : lines.front();
  if (entry.described) {
    out.append(entry.name).append(dialect().blanksAfter(entry.name), ' ');
    out.append(edited(first)).append(lineEnd);
    ownLines = 0;
  } else {
    // The catalogue's own lines, the entry line first unless an edit (or a
    // /C line in its place) changed its text: the first line gathered is
    // that text.
    std::size_t from = entry.line;
    const bool editing = settings_.stripCounters || settings_.stripSizeAndDate || settings_.prefix;
    if (editing || ownLines == 0) {
      const std::string_view text = edited(first);
      if (ownLines == 0 || text != first) {
        const std::string_view entryLine = imageLine(catalogue_.image, entry.line, line_);
        const std::string_view old = entryDescription(trimRight(entryLine));
        if (text != old) {
          out.append(leadOf(entryLine, old)).append(text).append(lineEnd);
          ++from;
        }
      }
    }
    appendLines(from, entry.line + std::max<std::size_t>(ownLines, 1), lineEnd, out);
  }
  for (std::size_t j = std::max<std::size_t>(ownLines, 1); j < lines.size(); ++j) {
    if (lines[j].empty()) continue;
    out.append(dialect().continuation).append(lines[j]).append(lineEnd);
  }
  return length;
}

}  // namespace tavlorn
