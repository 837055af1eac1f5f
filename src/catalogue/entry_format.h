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

// The first line as /S and /N edit it, the download counter taken out
// first, as formatEntry edits it: a part of `line`, or of `joined` where the
// line was put together anew.
std::string_view strippedFirstLine(const Settings& settings, std::string_view line, Text& joined);

// The description's length that formatEntry returns: its lines' bytes.
std::int64_t descriptionLength(std::span<const std::string_view> lines);

// Whether formatEntry, having laid out an entry, can still fail for another:
// where a field of the next column is too narrow (for the first entry with
// a second line) or a prefix could make a long first line too long.
bool laterEntriesMayFail(const Settings& settings);

}  // namespace tavlorn
