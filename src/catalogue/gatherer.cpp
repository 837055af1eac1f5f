#include "catalogue/gatherer.h"

#include "catalogue/lines.h"
#include "primitives/line_reader.h"

namespace tavlorn {

namespace {

void store(DescriptionBuffer& buffer, std::int32_t l, std::string_view text) {
  if (static_cast<std::size_t>(l) > buffer.lines.size()) {
    buffer.lines.emplace_back(text);
  } else {
    buffer.line(l).assign(text);
  }
}

// The /C file is read once per catalogue, when the first entry is gathered:
// a missing file fails there, after files.srt was created and before any
// entry is written.
const std::vector<Text>& extraLines(State& state) {
  if (!state.extraLinesRead) {
    Files& files = state.files;
    const int number = files.freeFileNumber();
    files.openFile(state.options.extraLinesFile, OpenMode::kReading, number);
    state.extraLines.clear();
    while (!files.atEnd(number)) state.extraLines.push_back(files.readLine(number));
    files.closeFile(number);
    state.extraLinesRead = true;
  }
  return state.extraLines;
}

}  // namespace

std::int32_t gatherDescription(State& state, int index) {
  const Entry& entry = state.table.entries[static_cast<std::size_t>(index - 1)];
  const FileImage& image = *state.catalogue;
  DescriptionBuffer& buffer = state.description;

  // The scan starts on the entry's own entry line and runs to the next entry
  // line after it (or the end of the catalogue).
  std::int32_t count = 0;
  bool metTarget = false;
  std::size_t offset = static_cast<std::size_t>(entry.position - 1);
  while (offset < image.end) {
    const std::string_view trimmed = trimRight(viewImageLine(image, offset, state.scratch));
    if (!isEntryLine(trimmed)) {
      store(buffer, ++count, trimBoth(trimmed));
      continue;
    }
    const std::string_view name = entryName(trimmed);
    if (metTarget) break;
    metTarget = compareText(name, entry.name) == 0;
    count = 1;
    store(buffer, 1, entryDescription(trimmed));
  }

  if (state.options.addExtraLines && count > 0) {
    for (const Text& extra : extraLines(state)) {
      const std::int32_t held = count;
      for (std::int32_t l = 1; l <= held; ++l) {
        if (compareText(buffer.line(l), extra) == 0) count = l - 1;
      }
      store(buffer, ++count, extra);
    }
  }
  buffer.lineCount = count;
  return count;
}

}  // namespace tavlorn
