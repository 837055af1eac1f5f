#include "catalogue/gatherer.h"

#include "catalogue/lines.h"

namespace tavlorn {

DescriptionGatherer::DescriptionGatherer(const FileImage& catalogue, Files& files,
                                         const std::optional<Text>& extraLinesFile)
    : catalogue_(catalogue), files_(files), extraLinesFile_(extraLinesFile) {}

void DescriptionGatherer::store(std::size_t index, std::string_view text) {
  if (index >= lines_.size()) {
    lines_.emplace_back(text);
  } else {
    lines_[index].assign(text);
  }
}

const std::vector<Text>& DescriptionGatherer::extraLines() {
  if (!extraLines_) {
    extraLines_ = imageLines(files_.readImage(*extraLinesFile_));
  }
  return *extraLines_;
}

std::span<const Text> DescriptionGatherer::gather(const Entry& entry) {
  // The scan starts on the entry's own entry line and runs to the next entry
  // line after it (or the end of the catalogue).
  std::size_t count = 0;
  bool metTarget = false;
  std::size_t offset = entry.offset;
  if (entry.upload) {
    // An added file's lines, trimmed as a catalogue's lines are read, so that
    // the next run finds them as this one writes them.
    const std::vector<Text>& lines = entry.upload->lines;
    store(count++, lines.empty() ? std::string_view() : trimBoth(lines.front()));
    for (std::size_t l = 1; l < lines.size(); ++l) store(count++, trimBoth(lines[l]));
    offset = catalogue_.end;
  }
  while (offset < catalogue_.end) {
    const std::string_view trimmed = trimRight(viewImageLine(catalogue_, offset, scratch_));
    if (!isEntryLine(trimmed)) {
      store(count++, trimBoth(trimmed));
      continue;
    }
    const std::string_view name = entryName(trimmed);
    if (metTarget) break;
    metTarget = compareText(name, entry.name) == 0;
    count = 1;
    store(0, entryDescription(trimmed));
  }

  if (extraLinesFile_ && count > 0) {
    for (const Text& extra : extraLines()) {
      const std::size_t held = count;
      for (std::size_t l = 0; l < held; ++l) {
        if (compareText(lines_[l], extra) == 0) count = l;
      }
      store(count++, extra);
    }
  }
  return std::span<const Text>(lines_.data(), count);
}

}  // namespace tavlorn
