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
  std::string_view line = first;
  std::string_view before, after;
  if (settings_.stripCounters && splitAtCounter(line, before, after)) {
    line = joined_.assign(before).append(after);
  }
  if (settings_.stripSizeAndDate) line = withoutSizeAndDate(line);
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

std::string_view KeptLayout::leadOf(std::string_view entryLine) {
  const std::string_view name = entryName(entryLine);
  if (name.size() == entryLine.size()) {
    return lead_.assign(name).append(dialect().blanksAfter(name), ' ');
  }
  const std::string_view text = trimLeft(trimRight(entryLine.substr(name.size())));
  if (text.empty()) return entryLine;
  return entryLine.substr(0, static_cast<std::size_t>(text.data() - entryLine.data()));
}

std::int64_t KeptLayout::write(const Entry& entry, std::span<const std::string_view> lines,
                               std::size_t ownLines, std::string_view lineEnd, Text& out) {
  const std::int64_t length = descriptionLength(lines);
  if (settings_.descriptionLimit && length > *settings_.descriptionLimit) {
    out.append(entry.name).append(lineEnd);
    return length;
  }
  const FileImage& image = catalogue_.image;
  const std::string_view first = lines.empty() ? std::string_view() : lines.front();
  const std::string_view text = edited(first);
  if (entry.described) {
    out.append(entry.name).append(dialect().blanksAfter(entry.name), ' ').append(text);
  } else {
    const std::string_view entryLine = imageLine(image, entry.line, line_);
    if (text == entryDescription(trimRight(entryLine))) {
      // Unchanged, it stays as it was read, its trailing blanks too.
      out.append(entryLine);
    } else {
      out.append(leadOf(entryLine)).append(text);
    }
  }
  out.append(lineEnd);
  for (std::size_t j = 1; j < ownLines; ++j) {
    out.append(imageLine(image, entry.line + j, further_)).append(lineEnd);
  }
  for (std::size_t j = std::max<std::size_t>(ownLines, 1); j < lines.size(); ++j) {
    if (lines[j].empty()) continue;
    out.append(dialect().continuation).append(lines[j]).append(lineEnd);
  }
  return length;
}

}  // namespace tavlorn
