// Printing texts with embedded colour codes: "%" number "%".
#pragma once

#include <string_view>

#include "screen/console.h"

namespace tavlorn {

// Prints `text` with each "%n%" setting colour n, then a line end. A "%"
// without a later "%" prints as itself. The last colour stays in force.
void printMarkup(Console& console, std::string_view text);

}  // namespace tavlorn
