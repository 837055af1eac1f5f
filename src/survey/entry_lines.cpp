#include "survey/entry_lines.h"

#include <algorithm>

#include "files/line_reader.h"

namespace tavlorn {

bool EntryLines::nextLine() {
  const FileImage& image = catalogue_.image;
  if (next_ >= image.lineCount()) return false;
  start_ = next_;
  line_ = imageLine(image, next_++, scratch_);
  ++lineNumber_;
  return true;
}

void descriptionOf(std::span<const Text> lines, std::vector<std::string_view>& description) {
  description.clear();
  if (lines.empty()) return;
  std::size_t indent = std::string_view::npos;
  for (const Text& line : lines.subspan(1)) {
    if (!line.empty()) indent = std::min(indent, line.find_first_not_of(' '));
  }
  // The first line keeps the blanks it stands right of the further lines by,
  // where they start where a first line can (beyond its name).
  const std::string_view first = lines.front();
  const std::string_view text = entryDescription(first);
  bool drawn = false;
  if (!text.empty() && indent != std::string_view::npos && indent > entryName(first).size()) {
    drawn = static_cast<std::size_t>(text.data() - first.data()) > indent;
  }
  description.push_back(drawn ? first.substr(indent) : text);
  for (const Text& line : lines.subspan(1)) {
    description.push_back(std::string_view(line).substr(std::min(indent, line.size())));
  }
}

}  // namespace tavlorn
