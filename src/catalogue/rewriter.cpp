/*
 * Turns one table entry and its buffered description lines into catalogue text. writeEntry
 * measures the lines first, then either writes the name alone or edits the first line and lays out
 * the rest. The text is collected in state.entryText, so a width that appendField rejects throws
 * before any of the entry is written. Text positions count from 1, and findText gives 0 when
 * nothing is found.
 */
#include "catalogue/rewriter.h"

#include <utility>

#include "primitives/failure.h"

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

bool isDateSeparator(std::string_view c) { return c == "/" || c == "\\" || c == "-"; }

// A field of `width` columns: the text cut or padded with blanks. The DOS
// design builds it from blanks(width - 2), so a field narrower than 2 fails as
// that negative count does.
void appendField(Text& out, std::string_view text, std::int64_t width) {
  if (width < 2) throw Failure(Message::kIllegalFunctionCall);
  const auto w = static_cast<std::size_t>(width);
  out.append(text.substr(0, w));
  if (text.size() < w) out.append(w - text.size(), ' ');
}

}  // namespace

Text removeCounter(const Text& line) {
  const std::int64_t a = findText(line, "[");
  const std::int64_t b = findText(line, "]");
  if (a == 0 || a > b) return line;
  const std::string_view inside = sliceText(line, a + 1, b - a - 1);
  // With "Game [012] fun" a is 6 and b is 10, so three digits fill the brackets and "Game fun" is
  // left.
  if (leadingDigits(inside) != 3 || b - a != 4) return line;
  return joinText(trimBoth(sliceText(line, 1, a - 1)), sliceRest(line, b + 1));
}

Text removeSizeAndDate(const Text& line) {
  // Views into `line` until something is removed; nothing removed, nothing trimmed.
  std::string_view result = line;
  std::string_view s = trimBoth(result);
  // In "12345 01-02-93 Game" p is 5, as many as the leading digits, so the number goes. Without a
  // blank p is -1, which no count equals.
  const std::int64_t p = findText(s, " ") - 1;
  if (leadingDigits(s) == p) result = sliceRest(s, p + 2);
  s = trimBoth(result);
  // "01-02-93 Game" has separators at 3 and 6 and is cut to "Game".
  if (isDateSeparator(sliceText(s, 3, 1)) && isDateSeparator(sliceText(s, 6, 1))) {
    result = trimBoth(sliceRest(s, 9));
  }
  return Text(result);
}

void writeEntry(State& state, int index, std::int32_t lineCount, int output) {
  const Options& options = state.options;
  DescriptionBuffer& buffer = state.description;
  const Text& name = state.table.entries[static_cast<std::size_t>(index - 1)].name;
  const std::int64_t nameWidth = std::int64_t{options.firstColumn} - 1;
  const std::int64_t indentWidth = std::int64_t{options.nextColumn} - 1;
  const std::string_view lineEnd = state.files.lineEnd(output);
  // The entry's lines are put together here and written in one piece.
  Text& out = state.entryText;
  out.clear();

  std::int64_t length = 0;
  for (std::int32_t l = 1; l <= lineCount; ++l) {
    length += static_cast<std::int64_t>(buffer.line(l).size());
  }
  // Raised before the limit is applied, so dropped descriptions count too.
  if (length > state.longestDescription) state.longestDescription = length;

  if (options.dropLongDescriptions && length > options.descriptionLimit) {
    appendField(out, name, nameWidth);
    out.append(lineEnd);
    state.files.printText(output, out);
    return;
  }

  if (buffer.line(1).empty()) {
    // Moves the empty line to the end, where the last loop skips it: "", "A", "B" becomes "A",
    // "B", "".
    for (std::int32_t j = 2; j <= lineCount; ++j) std::swap(buffer.line(j - 1), buffer.line(j));
  }
  Text& first = buffer.line(1);
  // The counter goes first, since one at the front would hide the size from removeSizeAndDate.
  if (options.stripCounters) first = removeCounter(first);
  if (options.stripSizeAndDate) first = removeSizeAndDate(first);
  if (options.addPrefix) first = joinText(options.prefixText, " ", first);

  appendField(out, name, nameWidth);
  if (options.descriptionOnNextLine) {
    out.append(lineEnd);
    appendField(out, "", indentWidth);
  }
  out.append(first).append(lineEnd);

  for (std::int32_t j = 2; j <= lineCount; ++j) {
    const Text& line = buffer.line(j);
    if (line.empty()) continue;
    appendField(out, "", indentWidth);
    out.append(line).append(lineEnd);
  }
  state.files.printText(output, out);
}

}  // namespace tavlorn
