// Generated catalogues for tests that need a large one.
#pragma once

#include <string>

namespace tavlorn::testing {

// `entries` distinct names in no order, each with a size-and-date first line
// and `lines` continuation lines, from a fixed seed.
std::string generatedCatalogue(int entries, int lines, unsigned seed = 1);

}  // namespace tavlorn::testing
