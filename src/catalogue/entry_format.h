// The bytes of one entry in the new catalogue: the description measured,
// edited and laid out in the chosen columns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/settings.h"

namespace tavlorn {

// Appends the entry's lines, each ending in `lineEnd`, to `out`, and returns
// the description's length (its lines' bytes, before any edit). Under /K a
// description over the limit is dropped and the name stands alone. When the
// first line is empty the next one takes its place. Empty lines after the
// first are not written. A column below 3 fails with "Illegal function call"
// where a field needs it.
std::int64_t formatEntry(const Settings& settings, std::string_view name,
                         std::span<const std::string_view> lines, std::string_view lineEnd,
                         std::string& out);

// The edits of a first line, as formatEntry makes them. /S: a download
// counter ("[123]", not at the start) is taken out of `line`, with the blanks
// before it; `before` and `after` are the parts that stay. False, and
// nothing set, when the line holds none.
bool splitAtCounter(std::string_view line, std::string_view& before, std::string_view& after);
// /N: the line less a leading size and then a leading date; a part of
// `line`. Nothing removed, nothing trimmed.
std::string_view withoutSizeAndDate(std::string_view line);

// The description's length that formatEntry returns: its lines' bytes.
std::int64_t descriptionLength(std::span<const std::string_view> lines);

// Whether formatEntry, having laid out an entry, can still fail for another:
// where a field of the next column is too narrow (for the first entry with
// a second line) or a prefix could make a long first line too long.
bool laterEntriesMayFail(const Settings& settings);

}  // namespace tavlorn
