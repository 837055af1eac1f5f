// Descriptions that are none: the texts other tools write where they found
// no description, which --refill may replace.
#pragma once

#include <string_view>

namespace tavlorn {

// Whether the description line `line` is empty or, ASCII case, the blanks
// and tabs at either end and one full stop at its end ignored, exactly one
// of "No description available", "Description not avaliable" (sic, as a
// common tool writes it), "No Description" and "No ID File Found For This
// Archive File".
bool isPlaceholderDescription(std::string_view line);

}  // namespace tavlorn
