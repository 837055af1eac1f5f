#include "catalogue/entry_format.h"

#include <string>

#include "basic/failure.h"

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

bool isDateSeparator(std::string_view c) {
  return c == "/" || c == "\\" || c == "-";
}

// A field of `column` - 1 columns: the text padded with blanks. A text as
// long as the field or longer is written whole and followed by one blank, so
// that a name is never cut (the next run would read another name) nor glued
// to its description. The field is built from blanks(width - 2), so a field
// narrower than 2 fails as that negative count does; the switch that asked
// for it is named.
void appendField(Text& out, std::string_view text, int column, const char* switchName) {
  const std::int64_t width = std::int64_t{column} - 1;
  if (width < 2) {
    throw Failure(
        ErrorCode::kIllegalFunctionCall,
        FailureContext{
            switchName + std::to_string(column), "leaves a field of fewer than 2 columns", 0, {}});
  }
  const auto w = static_cast<std::size_t>(width);
  out.append(text);
  out.append(text.size() < w ? w - text.size() : 1, ' ');
}

}  // namespace

Text removeCounter(const Text& line) {
  const std::int64_t a = findText(line, "[");
  const std::int64_t b = findText(line, "]");
  if (a == 0 || a > b) return line;
  const std::string_view inside = sliceText(line, a + 1, b - a - 1);
  if (leadingDigits(inside) != 3 || b - a != 4) return line;
  return joinText(trimBoth(sliceText(line, 1, a - 1)), sliceRest(line, b + 1));
}

Text removeSizeAndDate(const Text& line) {
  // Views into `line` until something is removed; nothing removed, nothing trimmed.
  std::string_view result = line;
  std::string_view s = trimBoth(result);
  const std::int64_t p = findText(s, " ") - 1;
  if (leadingDigits(s) == p) result = sliceRest(s, p + 2);
  s = trimBoth(result);
  if (isDateSeparator(sliceText(s, 3, 1)) && isDateSeparator(sliceText(s, 6, 1))) {
    result = trimBoth(sliceRest(s, 9));
  }
  return Text(result);
}

std::int64_t formatEntry(const Settings& settings, std::string_view name,
                         std::span<const Text> lines, std::string_view lineEnd, Text& out) {
  std::int64_t length = 0;
  for (const Text& line : lines) length += static_cast<std::int64_t>(line.size());

  if (settings.descriptionLimit && length > *settings.descriptionLimit) {
    appendField(out, name, settings.firstColumn, "/F");
    out.append(lineEnd);
    return length;
  }

  // An empty first line gives its place to the next; it would not be
  // written behind the others anyway.
  std::size_t firstIndex = 0;
  if (lines.size() > 1 && lines[0].empty()) firstIndex = 1;
  Text first = lines.empty() ? Text() : lines[firstIndex];
  if (settings.stripCounters) first = removeCounter(first);
  if (settings.stripSizeAndDate) first = removeSizeAndDate(first);
  if (settings.prefix) first = joinText(*settings.prefix, " ", first);

  appendField(out, name, settings.firstColumn, "/F");
  if (settings.descriptionOnNextLine) {
    out.append(lineEnd);
    appendField(out, "", settings.nextColumn, "/D");
  }
  out.append(first).append(lineEnd);

  for (std::size_t j = firstIndex + 1; j < lines.size(); ++j) {
    const Text& line = lines[j];
    if (line.empty()) continue;
    appendField(out, "", settings.nextColumn, "/D");
    out.append(line).append(lineEnd);
  }
  return length;
}

}  // namespace tavlorn
