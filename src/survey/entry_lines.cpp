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
  description.push_back(entryDescription(lines.front()));
  std::size_t indent = std::string_view::npos;
  for (const Text& line : lines.subspan(1)) {
    if (!line.empty()) indent = std::min(indent, line.find_first_not_of(' '));
  }
  for (const Text& line : lines.subspan(1)) {
    description.push_back(std::string_view(line).substr(std::min(indent, line.size())));
  }
}

}  // namespace tavlorn
