#include "catalogue/gatherer.h"

#include "catalogue/dialect.h"
#include "catalogue/entry_format.h"
#include "catalogue/lines.h"

namespace tavlorn {

DescriptionGatherer::DescriptionGatherer(const FileImage& catalogue, Files& files,
                                         const std::optional<std::string>& extraLinesFile)
    : catalogue_(catalogue),
      files_(files),
      extraLinesFile_(extraLinesFile),
      plain_(PlainLines::of(catalogue)) {}

std::string_view DescriptionGatherer::scratchLine(std::size_t index) {
  const std::size_t slot = lines_.size();
  if (slot >= scratch_.size()) scratch_.resize(slot + 1);
  return imageLine(catalogue_, index, scratch_[slot]);
}

const std::vector<Text>& DescriptionGatherer::extraLines() {
  if (!extraLines_) {
    extraLines_ = imageLines(files_.readImage(*extraLinesFile_));
  }
  return *extraLines_;
}

template <typename LineAt, typename Take>
void DescriptionGatherer::eachLine(const Entry& entry, const LineAt& lineAt, const Take& take) {
  // The entry's own line, then every line up to the next entry line (or the
  // end of the catalogue).
  take(entryDescription(trimRight(lineAt(entry.line))));
  const std::size_t count = catalogue_.lineCount();
  for (std::size_t line = entry.line + 1; line < count; ++line) {
    const std::string_view text = lineAt(line);
    if (isEntryLine(text)) break;
    take(trimBoth(text));
  }
}

std::span<const std::string_view> DescriptionGatherer::gather(const Entry& entry) {
  lines_.clear();
  if (entry.described) {
    // The lines of the file's sources as they were taken (descriptionLines):
    // a drawing keeps its shape.
    const std::vector<Text>& lines = entry.described->lines;
    lines_.push_back(lines.empty() ? std::string_view() : std::string_view(lines.front()));
    for (std::size_t l = 1; l < lines.size(); ++l) lines_.push_back(lines[l]);
  } else {
    const auto take = [this](std::string_view line) { lines_.push_back(line); };
    if (plain_) {
      // A plain image's lines are views into it.
      const PlainLines& plain = *plain_;
      eachLine(
          entry, [&plain](std::size_t index) { return plain[index]; }, take);
    } else {
      eachLine(
          entry, [this](std::size_t index) { return scratchLine(index); }, take);
    }
  }

  if (extraLinesFile_) {
    own_ = entry.described ? 0 : lines_.size();
    for (const Text& extra : extraLines()) {
      const std::size_t held = lines_.size();
      std::size_t keep = held;
      for (std::size_t l = 0; l < held; ++l) {
        const std::string_view line = mark_ != 0 ? withoutMark(lines_[l], mark_) : lines_[l];
        if (compareText(line, extra) == 0) keep = l;
      }
      lines_.resize(keep);
      if (keep < own_) own_ = keep;
      lines_.push_back(extra);
    }
  }
  return lines_;
}

std::int64_t DescriptionGatherer::measure(const Entry& entry) {
  if (entry.described || extraLinesFile_ || !plain_) return descriptionLength(gather(entry));
  // The lines of a plain catalogue, counted where they stand.
  const PlainLines& plain = *plain_;
  std::int64_t length = 0;
  eachLine(
      entry, [&plain](std::size_t index) { return plain[index]; },
      [&length](std::string_view line) { length += static_cast<std::int64_t>(line.size()); });
  return length;
}

}  // namespace tavlorn
